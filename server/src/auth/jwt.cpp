/*
 * Signs claims as three base64url parts joined by dots and checks such tokens again. Verification
 * goes through shape, decoding, algorithm, signature and expiry in that order, so the claims are
 * not parsed until the signature matches. The result tells the caller which stage failed; a
 * default VerifiedToken means malformed.
 */
#include "auth/jwt.hpp"

#include "auth/crypto.hpp"
#include "common/json_text.hpp"

namespace pradelo::server::auth {

namespace {

const std::string& encodedHeader() {
    static const std::string header = base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
    return header;
}

}  // namespace

std::string signToken(const nlohmann::json& claims, std::string_view secret) {
    const std::string signingInput = encodedHeader() + "." + base64UrlEncode(claims.dump());
    return signingInput + "." + base64UrlEncode(hmacSha256(secret, signingInput));
}

VerifiedToken verifyToken(std::string_view token, std::string_view secret, std::int64_t now, std::int64_t skewSeconds) {
    const auto firstDot = token.find('.');
    const auto secondDot = token.find('.', firstDot == std::string_view::npos ? 0 : firstDot + 1);
    // Exactly two dots are required; a third one is refused as well.
    if (firstDot == std::string_view::npos || secondDot == std::string_view::npos ||
        token.find('.', secondDot + 1) != std::string_view::npos) {
        return {};
    }
    const auto headerText = base64UrlDecode(token.substr(0, firstDot));
    const auto payloadText = base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1));
    const auto signature = base64UrlDecode(token.substr(secondDot + 1));
    if (!headerText || !payloadText || !signature) return {};
    const auto header = common::parseJson(*headerText);
    if (!header.is_object() || header.value("alg", "") != "HS256") return {};

    // The HMAC covers the encoded header and payload as received, so the check does not depend on
    // JSON being written the same way twice.
    const std::string expected = hmacSha256(secret, token.substr(0, secondDot));
    if (!constantTimeEquals(expected, *signature)) return {TokenCheck::badSignature, {}};

    auto claims = common::parseJson(*payloadText);
    if (!claims.is_object() || !claims.contains("exp") || !claims["exp"].is_number()) return {};
    // With exp 1000 and a skew of 10, a now of 1010 still passes and 1011 is expired. The claims
    // are returned in both cases.
    if (claims["exp"].get<double>() + static_cast<double>(skewSeconds) < static_cast<double>(now)) {
        return {TokenCheck::expired, std::move(claims)};
    }
    return {TokenCheck::valid, std::move(claims)};
}

}  // namespace pradelo::server::auth
