// The account primitives against published vectors and their refusals.
#include <gtest/gtest.h>

#include "auth/crypto.hpp"
#include "auth/jwt.hpp"
#include "auth/password_policy.hpp"
#include "auth/rate_limiter.hpp"
#include "auth/totp.hpp"
#include "procedures/areas.hpp"

using namespace pradelo::server::auth;

// totpCode takes a step number rather than a time. With 30-second steps, time 59 falls in step 1,
// and the codes keep their leading zeros because they are compared as text.
TEST(Totp, MatchesTheRfc6238Vectors) {
    // RFC 6238 appendix B, SHA-1 key "12345678901234567890", last 6 digits.
    const std::string key = "12345678901234567890";
    const std::pair<std::int64_t, const char*> vectors[] = {
        {59, "287082"}, {1111111109, "081804"}, {1111111111, "050471"}, {1234567890, "005924"}, {2000000000, "279037"}};
    for (const auto& [time, code] : vectors) EXPECT_EQ(totpCode(key, totpStep(time)), code) << time;
}

// matchTotp answers with the step that matched, not just yes or no. Here now is in step 41152263,
// so codes of 41152262 to 41152264 are accepted and each must report its own step.
TEST(Totp, AcceptsOneStepEitherSideOnly) {
    const std::string key = "12345678901234567890";
    const std::int64_t now = 1234567890;
    EXPECT_EQ(matchTotp(key, totpCode(key, totpStep(now)), now), totpStep(now));
    EXPECT_EQ(matchTotp(key, totpCode(key, totpStep(now) - 1), now), totpStep(now) - 1);
    EXPECT_EQ(matchTotp(key, totpCode(key, totpStep(now) + 1), now), totpStep(now) + 1);
    EXPECT_FALSE(matchTotp(key, totpCode(key, totpStep(now) - 2), now));
    // Five digits are refused whatever the time.
    EXPECT_FALSE(matchTotp(key, "12345", now));
}

TEST(Encodings, RoundTripAndRefuseGarbage) {
    EXPECT_EQ(base32Encode("foobar"), "MZXW6YTBOI");  // RFC 4648 vector, unpadded
    // The bits of fb ff split into 62, 63 and 60, which are -, _ and 8. This covers both
    // characters that differ from plain base64, and the missing padding.
    EXPECT_EQ(base64UrlEncode("\xfb\xff"), "-_8");
    EXPECT_EQ(base64UrlDecode("-_8"), std::string("\xfb\xff"));
    // The + and / belong to the plain base64 alphabet, so the decoder must not take them as
    // equivalents.
    EXPECT_FALSE(base64UrlDecode("a+b/"));
    EXPECT_EQ(hexDecode(hexEncode("\x01\xab")), std::string("\x01\xab"));
    EXPECT_FALSE(hexDecode("0g"));
    const std::string uuid = randomUuid();
    EXPECT_EQ(uuid.size(), 36u);
    // Index 14 follows 8 digits, a hyphen, 4 digits and another hyphen: it is the version digit, 4
    // for random UUIDs.
    EXPECT_EQ(uuid[14], '4');
    EXPECT_NE(randomUuid(), uuid);
}

TEST(Jwt, AcceptsOnlyItsOwnSignatureAndAlgorithm) {
    const std::string secret = "0123456789abcdef0123456789abcdef";
    const nlohmann::json claims = {{"sub", "u"}, {"exp", 2000}};
    const std::string token = signToken(claims, secret);
    EXPECT_EQ(verifyToken(token, secret, 1000).check, TokenCheck::valid);
    // With exp at 2000, 5 seconds late still passes and 11 seconds late does not, so the tolerance
    // lies between those two.
    EXPECT_EQ(verifyToken(token, secret, 2005).check, TokenCheck::valid) << "small clock skew";
    EXPECT_EQ(verifyToken(token, secret, 2011).check, TokenCheck::expired);
    EXPECT_EQ(verifyToken(token, "another secret of the same length!", 1000).check, TokenCheck::badSignature);

    // The payload is what stands between the first and the last dot; the bad tokens below reuse
    // pieces of the good one.
    const auto payload = token.substr(token.find('.') + 1, token.rfind('.') - token.find('.') - 1);
    // Genuine claims under a header that asks for no signature, with the signature part left
    // empty.
    const std::string none = base64UrlEncode(R"({"alg":"none"})") + "." + payload + ".";
    // The header and signature stay genuine and only the claims change. The loop asks merely that
    // none of these is valid, leaving open which refusal each one gets.
    const std::string tampered = token.substr(0, token.find('.') + 1) + base64UrlEncode(R"({"sub":"admin","exp":2000})") +
                                 token.substr(token.rfind('.'));
    for (const auto& bad : {none, tampered, std::string("a.b"), std::string("a.b.c.d"), std::string()}) {
        EXPECT_NE(verifyToken(bad, secret, 1000).check, TokenCheck::valid) << bad;
    }
}

TEST(PasswordPolicy, RefusesWhatTheScreenAnnounces) {
    // Each password breaks one rule, so the first reason is unambiguous: Ab1defg has all the
    // character kinds but only 7 characters, the next three lack an upper-case letter, a
    // lower-case letter and a digit in turn, and the last three satisfy both rules but are too
    // common.
    const std::pair<const char*, const char*> cases[] = {
        {"Ab1defg", "length"},   {"abcdefg1", "characters"}, {"ABCDEFG1", "characters"}, {"Abcdefgh", "characters"},
        {"Password1", "pwned"},  {"Qwerty123", "pwned"},     {"Monkey2024", "pwned"},
    };
    for (const auto& [password, reason] : cases) {
        const auto refusal = checkPassword(password);
        ASSERT_TRUE(refusal) << password;
        EXPECT_EQ(refusal->reasons.at(0), reason) << password;
    }
    EXPECT_FALSE(checkPassword("Lua1999cao"));
    EXPECT_FALSE(checkPassword("Bella2019!x"));
}

// The clock is an argument, so a minute passes without sleeping. The refused attempt at second 59
// must not prolong the wait: at second 60 the key is let in again.
TEST(RateLimiter, RefusesPastTheLimitUntilTheWindowEnds) {
    RateLimiter limiter(3, std::chrono::seconds(60));
    const auto start = RateLimiter::Clock::now();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a", start));
    EXPECT_FALSE(limiter.allow("a", start + std::chrono::seconds(59)));
    EXPECT_FALSE(limiter.open("a", start + std::chrono::seconds(59)));
    EXPECT_TRUE(limiter.allow("b", start)) << "keys are counted apart";
    EXPECT_TRUE(limiter.allow("a", start + std::chrono::seconds(60)));
}

// Parts compare as numbers, so 100 is above 95 although its text sorts lower, and a missing part
// counts as 0.
TEST(Versions, CompareNumerically) {
    using pradelo::server::procedures::compareVersions;
    const std::tuple<const char*, const char*, int> cases[] = {
        {"0.1.100", "0.1.95", 1}, {"0.1.95", "0.1.95", 0}, {"0.1", "0.1.0", 0}, {"0.2", "0.1.99", 1}, {"1.0.0", "1.0.1", -1}};
    for (const auto& [a, b, expected] : cases) EXPECT_EQ(compareVersions(a, b), expected) << a << " vs " << b;
}
