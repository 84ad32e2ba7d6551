/*
 * Checks parseMinisignPublicKey and verifyMinisign against keys and signatures made by the
 * minisign program itself. For each test the fixture makes two key pairs and a small archive in a
 * temporary folder; the tests sign that archive, alter one input at a time and compare the
 * returned comment or the exact error text. The minisign program must be on the PATH.
 */
#include <gtest/gtest.h>

#include <sodium.h>

#include "host_test_support.hpp"
#include "minisign.hpp"

using namespace pradelo::host;
using namespace pradelo::host::testing;

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string base64(const std::string& text) {
    // The encoded length includes a closing NUL, which the resize below drops: three bytes of text
    // need 5 here and end up as 4 characters.
    std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);
    return out;
}

// Key pairs and signatures made by Debian's minisign, so the check meets the real format.
class Minisign : public ::testing::Test {
protected:
    void SetUp() override {
        // sodium_init returns 1 when the library is already initialised, which happens from the
        // second test on, so only a negative result is a failure.
        ASSERT_EQ(sodium_init() >= 0, true);
        for (const char* name : {"chave", "outra"}) {
            const auto base = folder.path() / name;
            // -W makes a secret key without a password; otherwise minisign would stop to ask for
            // one.
            ASSERT_EQ(runProgram({"minisign", "-G", "-W", "-p", base.string() + ".pub", "-s", base.string() + ".key"},
                                 quietly()),
                      0);
        }
        archive = folder.path() / "pradelo-linux-x86_64";
        writeText(archive, "#!/bin/sh\necho versão nova\n");
    }

    std::string sign(const char* keyName, bool legacy) {
        // Key name and mode are both in the file name, so several signatures can be made in one
        // test without overwriting each other.
        const auto signature = folder.path() / (std::string(keyName) + (legacy ? ".legacy" : ".prehashed") + ".minisig");
        std::vector<std::string> command{"minisign", "-S", "-s", (folder.path() / keyName).string() + ".key",
                                         "-m", archive.string(), "-x", signature.string(), "-t", "pradelo 0.1.100"};
        // -l signs the file's content directly; without it minisign signs a hash of the content.
        if (legacy) command.push_back("-l");
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value.
        EXPECT_EQ(runProgram(command, quietly()), 0);
        return readText(signature);
    }

    std::string publicKey(const char* name) { return readText(folder.path() / (std::string(name) + ".pub")); }

    TemporaryFolder folder;
    std::filesystem::path archive;
};

}  // namespace

TEST_F(Minisign, AcceptsOnlyTheUntouchedArchiveSignedWithTheConfiguredKey) {
    const auto content = readText(archive);
    const auto prehashed = sign("chave", false);
    const auto legacy = sign("chave", true);
    const auto foreign = sign("outra", false);
    auto editedComment = prehashed;
    // Seven characters replace seven, so only the trusted comment differs. The signature over the
    // archive still matches; the second one, which also covers the comment, must not.
    editedComment.replace(editedComment.find("0.1.100"), 7, "0.1.999");
    // A null `error` marks a row that must verify.
    struct Case { const char* name; std::string message; std::string signature; const char* error; };
    const Case cases[] = {
        {"prehashed signature", content, prehashed, nullptr},
        {"legacy signature", content, legacy, nullptr},
        {"signature as base64 of the file", content, base64(prehashed), nullptr},
        {"tampered archive", content + " ", prehashed, "assinatura inválida: o arquivo não confere com a chave"},
        {"tampered archive, legacy", content + " ", legacy, "assinatura inválida: o arquivo não confere com a chave"},
        {"wrong key", content, foreign, "assinatura feita com outra chave"},
        {"trusted comment edited", content, editedComment, "assinatura inválida: comentário confiável alterado"},
        {"not a signature", content, "bom dia", "assinatura em formato inválido"},
    };
    const auto key = parseMinisignPublicKey(publicKey("chave"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto message = bytesOf(c.message);
        if (!c.error) {
            // On success verifyMinisign returns the trusted comment, the text given to -t when
            // signing.
            EXPECT_EQ(verifyMinisign(message, c.signature, key), "pradelo 0.1.100");
            continue;
        }
        try {
            verifyMinisign(message, c.signature, key);
            ADD_FAILURE() << "verified";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

TEST_F(Minisign, ReadsThePublicKeyInEachSettingsForm) {
    const auto file = publicKey("chave");
    // Drops the first line, the untrusted comment, and leaves the encoded key with its line break.
    const auto keyLine = file.substr(file.find('\n') + 1);
    const auto signature = sign("chave", false);
    const auto message = bytesOf(readText(archive));
    for (const auto& form : {file, keyLine, base64(file)}) {
        SCOPED_TRACE(form);
        EXPECT_NO_THROW(verifyMinisign(message, signature, parseMinisignPublicKey(form)));
    }
    // Three base64 characters carry only two whole bytes, far too few for a key, so parsing must
    // throw.
    EXPECT_THROW(parseMinisignPublicKey("RWQ"), std::runtime_error);
    EXPECT_THROW(parseMinisignPublicKey(""), std::runtime_error);
}
