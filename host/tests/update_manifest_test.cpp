/*
 * Exercises the update path on text alone: parseUpdateManifest picks one target's entry out of a
 * release manifest, parseReleaseStamp reads the signed comment and releaseStampText writes it
 * back, and checkForUpdate refuses an unusable endpoint. Tables of cases compare exact error
 * texts, so a reworded message fails here as well. No case needs a server that answers.
 */
#include <gtest/gtest.h>

#include <string>

#include "update_manifest.hpp"
#include "updater.hpp"

using namespace pradelo::host;

TEST(UpdateManifest, ReadsTheEntryOfThisTarget) {
    // The darwin entry carries another address and signature, so taking any field from the wrong
    // target shows up below.
    const auto offer = parseUpdateManifest(R"({"version":"0.1.100","notes":"Correções","pub_date":"2026-12-01T10:00:00Z",
        "platforms":{"linux-x86_64":{"url":"https://exemplo/p","signature":"c2ln"},"darwin-x86_64":{"url":"https://exemplo/m","signature":"x"}}})",
                                           "linux-x86_64");
    EXPECT_EQ(offer.version, "0.1.100");
    EXPECT_EQ(offer.notes, "Correções");
    EXPECT_EQ(offer.pubDate, "2026-12-01T10:00:00Z");
    EXPECT_EQ(offer.url, "https://exemplo/p");
    EXPECT_EQ(offer.signature, "c2ln");
}

TEST(UpdateManifest, RefusesWhatCannotBeInstalled) {
    // The brackets balance, so this is well-formed JSON: 400,000 arrays inside one another. The
    // refusal has to come from the depth, as an ordinary exception, not from a syntax error or an
    // exhausted stack.
    const auto deep = R"({"version":"0.2.0","x":)" + std::string(400'000, '[') + std::string(400'000, ']') + "}";
    struct Case { const char* name; std::string text; const char* error; };
    // The cases fail at successive steps: parsing, version, platforms, target, then signature. An
    // empty platforms object without a version reports the version, which fixes that order.
    const Case cases[] = {
        {"not json", "<html>", "manifesto de atualização inválido"},
        {"nested far too deep", deep, "manifesto de atualização inválido"},
        {"no version", R"({"platforms":{}})", "manifesto de atualização sem o campo version"},
        {"no platforms", R"({"version":"0.2.0"})", "manifesto de atualização sem plataformas"},
        {"other target only", R"({"version":"0.2.0","platforms":{"darwin-x86_64":{"url":"https://a","signature":"s"}}})",
         "o manifesto de atualização não tem versão para linux-x86_64"},
        {"no signature", R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":"https://a"}}})",
         "manifesto de atualização sem o campo platforms.linux-x86_64.signature"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parseUpdateManifest(c.text, "linux-x86_64");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

TEST(UpdateManifest, ReadsTheVersionAndTargetTheReleaseSigned) {
    struct Case { const char* comment; std::optional<ReleaseStamp> stamp; };
    // A stamp is exactly three parts with one space between them: the product word, a version of
    // digits and dots, and a lower-case target. A doubled space, a trailing space or a fourth part
    // gives no stamp.
    const Case cases[] = {
        {"pradelo 0.1.100 linux-x86_64", ReleaseStamp{"0.1.100", "linux-x86_64"}},
        {"pradelo 1.0 windows-x86_64", ReleaseStamp{"1.0", "windows-x86_64"}},
        {"pradelo 0.1.100", std::nullopt},
        {"pradelo 0.1.100 ", std::nullopt},
        {"pradelo  0.1.100 linux-x86_64", std::nullopt},
        {"pradelo 0.1.100 linux-x86_64 extra", std::nullopt},
        {"pradelo v0.1.100 linux-x86_64", std::nullopt},
        {"pradelo 0.1.100-beta linux-x86_64", std::nullopt},
        {"pradelo 0.1.100 Linux-x86_64", std::nullopt},
        {"outro 0.1.100 linux-x86_64", std::nullopt},
        {"timestamp:1765886400\tfile:pradelo-desktop\thashed", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        const auto stamp = parseReleaseStamp(c.comment);
        // This must stop the test on a mismatch, because the lines below dereference both
        // optionals.
        ASSERT_EQ(stamp.has_value(), c.stamp.has_value());
        if (!stamp) continue;
        EXPECT_EQ(stamp->version, c.stamp->version);
        EXPECT_EQ(stamp->target, c.stamp->target);
        // Writing the stamp back must give the very text that was read, so the two functions
        // cannot drift apart.
        EXPECT_EQ(releaseStampText(*stamp), c.comment);
    }
}

TEST(Updater, AsksOnlyAReachableHttpsEndpoint) {
    struct Case { const char* endpoint; const char* error; };
    // Plain http is refused even for the local machine. The last case passes the scheme check and
    // fails on connecting to a local port where nothing is expected to listen; the end of its
    // message is the transfer library's own wording.
    const Case cases[] = {
        {"", "endereço de atualização não configurado"},
        {"http://127.0.0.1:9/latest.json", "o endereço de atualização precisa usar https: http://127.0.0.1:9/latest.json"},
        {"file:///tmp/latest.json", "o endereço de atualização precisa usar https: file:///tmp/latest.json"},
        {"https://127.0.0.1:1/latest.json", "não foi possível buscar https://127.0.0.1:1/latest.json: Couldn't connect to server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint);
        UpdateSettings settings;
        settings.endpoint = c.endpoint;
        try {
            checkForUpdate(settings, "0.1.95");
            ADD_FAILURE() << "checked";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}
