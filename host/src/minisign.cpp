/*
 * Turns minisign text into fixed-size keys and signatures, then checks content against them with
 * libsodium. Both parsers go through the same steps: peel off an optional outer base64 layer,
 * split into lines, decode the payload and check its exact length before copying fields at fixed
 * offsets. Verification then compares key ids, checks the content signature and finally the
 * signature over the trusted comment, whose text is returned. Any step that fails throws, so a
 * returned comment means all of them passed.
 */
#include "minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace pradelo::host {

namespace {

constexpr std::size_t signatureBytes = 64;

std::optional<std::vector<std::uint8_t>> fromBase64(std::string_view text) {
    // An empty vector's data() may be null, so the empty case leaves before the buffer is made.
    if (text.empty()) return std::nullopt;  // libsodium must not get a null buffer
    // Base64 yields at most three bytes for four characters, so a buffer as long as the text is
    // always big enough; it is cut to the decoded length afterwards.
    std::vector<std::uint8_t> bytes(text.size());
    std::size_t length = 0;
    // With no end pointer given, libsodium fails unless the whole text was consumed, so trailing
    // garbage is an error rather than being silently dropped. The listed whitespace is skipped.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), " \t\r\n", &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

// Splits on newlines, dropping a trailing carriage return and empty lines: "a\r\n\nb" gives "a"
// and "b". The results are views into `text`, so callers must keep that string alive while they
// use them.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        auto line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty()) result.push_back(line);
        start = end + 1;
    }
    return result;
}

// The file text itself, or the file text after one layer of base64.
std::string minisignFileText(std::string_view text) {
    // Plain text is recognised first, since the marker can't occur inside base64. Text that is
    // neither form comes back unchanged, which lets a bare key line through.
    if (text.find("untrusted comment:") != std::string_view::npos) return std::string(text);
    const auto decoded = fromBase64(text);
    if (decoded) {
        std::string inner(decoded->begin(), decoded->end());
        if (inner.find("untrusted comment:") != std::string::npos) return inner;
    }
    return std::string(text);
}

void requireSodium() {
    if (sodium_init() < 0) throw std::runtime_error("biblioteca de criptografia indisponível");
}

}  // namespace

MinisignPublicKey parseMinisignPublicKey(std::string_view text) {
    requireSodium();
    const auto file = minisignFileText(text);
    const auto fileLines = lines(file);
    // The key is on the last line, so a lone key line and a comment followed by a key are read the
    // same way.
    const auto keyLine = fileLines.empty() ? std::string_view{} : fileLines.back();
    const auto bytes = fromBase64(keyLine);
    // 42 bytes are 2 of algorithm, 8 of key id and 32 of key, hence the copies from offsets 2 and
    // 10 below.
    if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') {
        throw std::runtime_error("chave pública de atualização inválida");
    }
    MinisignPublicKey key;
    std::copy_n(bytes->begin() + 2, key.keyId.size(), key.keyId.begin());
    std::copy_n(bytes->begin() + 10, key.key.size(), key.key.begin());
    return key;
}

MinisignSignature parseMinisignSignature(std::string_view text) {
    requireSodium();
    const auto file = minisignFileText(text);
    const auto fileLines = lines(file);
    // untrusted comment, signature, trusted comment, global signature
    if (fileLines.size() != 4 || !fileLines[0].starts_with("untrusted comment:") ||
        !fileLines[2].starts_with("trusted comment: ")) {
        throw std::runtime_error("assinatura em formato inválido");
    }
    const auto body = fromBase64(fileLines[1]);
    const auto global = fromBase64(fileLines[3]);
    // The signature line must decode to 74 bytes: 2 of algorithm, 8 of key id and 64 of signature.
    // The exact size is what keeps the fixed-offset copies in range.
    if (!body || body->size() != 2 + 8 + signatureBytes || !global || global->size() != signatureBytes) {
        throw std::runtime_error("assinatura em formato inválido");
    }
    MinisignSignature parsed;
    // The case of the second letter decides what was signed: "ED" the digest of the content, "Ed"
    // the content itself.
    parsed.prehashed = (*body)[0] == 'E' && (*body)[1] == 'D';
    const bool legacy = (*body)[0] == 'E' && (*body)[1] == 'd';
    if (!parsed.prehashed && !legacy) throw std::runtime_error("algoritmo de assinatura desconhecido");
    std::copy_n(body->begin() + 2, parsed.keyId.size(), parsed.keyId.begin());
    std::copy_n(body->begin() + 10, parsed.signature.size(), parsed.signature.begin());
    parsed.trustedComment = fileLines[2].substr(std::string_view("trusted comment: ").size());
    std::copy_n(global->begin(), parsed.globalSignature.size(), parsed.globalSignature.begin());
    return parsed;
}

namespace {

void requireKey(const MinisignSignature& signature, const MinisignPublicKey& key) {
    // The id only picks out a wrong key early with a clearer message; the signature checks that
    // follow are what prove anything.
    if (signature.keyId != key.keyId) throw std::runtime_error("assinatura feita com outra chave");
}

// The trusted comment is bound to the signature by a second signature over both.
std::string verifiedComment(const MinisignSignature& signature, const MinisignPublicKey& key) {
    // The signed bytes are the 64 signature bytes followed directly by the comment without its
    // "trusted comment: " prefix, so the parser must strip exactly that prefix.
    std::vector<std::uint8_t> signedComment(signature.signature.begin(), signature.signature.end());
    signedComment.insert(signedComment.end(), signature.trustedComment.begin(), signature.trustedComment.end());
    if (crypto_sign_verify_detached(signature.globalSignature.data(), signedComment.data(), signedComment.size(),
                                    key.key.data()) != 0) {
        throw std::runtime_error("assinatura inválida: comentário confiável alterado");
    }
    return signature.trustedComment;
}

void requireVerified(int verified) {
    if (verified != 0) throw std::runtime_error("assinatura inválida: o arquivo não confere com a chave");
}

}  // namespace

std::string verifyMinisign(std::span<const std::uint8_t> message, std::string_view signature, const MinisignPublicKey& key) {
    const auto parsed = parseMinisignSignature(signature);
    requireKey(parsed, key);
    if (parsed.prehashed) {
        // Hashing here and passing on the digest keeps one path for prehashed signatures, whether
        // the content was in memory or streamed.
        std::array<std::uint8_t, minisignDigestBytes> digest{};
        crypto_generichash(digest.data(), digest.size(), message.data(), message.size(), nullptr, 0);
        return verifyMinisignDigest(digest, parsed, key);
    }
    requireVerified(crypto_sign_verify_detached(parsed.signature.data(), message.data(), message.size(), key.key.data()));
    return verifiedComment(parsed, key);
}

// Takes an already parsed signature, so it repeats the libsodium start-up and key check itself
// instead of relying on the caller. sodium_init may be called repeatedly.
std::string verifyMinisignDigest(std::span<const std::uint8_t, minisignDigestBytes> digest, const MinisignSignature& signature,
                                 const MinisignPublicKey& key) {
    requireSodium();
    requireKey(signature, key);
    // A legacy signature covers the content, not its digest, so it could never match here.
    if (!signature.prehashed) throw std::runtime_error("assinatura no formato antigo: a atualização precisa de uma assinatura pré-hash");
    requireVerified(crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(), key.key.data()));
    return verifiedComment(signature, key);
}

}  // namespace pradelo::host
