#pragma once
// HS256 access tokens. Only HS256 is accepted: a token naming any other algorithm
// ("none" included) is refused before its signature is looked at.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pradelo::server::auth {

std::string signToken(const nlohmann::json& claims, std::string_view secret);

enum class TokenCheck { valid, malformed, badSignature, expired };

struct VerifiedToken {
    TokenCheck check = TokenCheck::malformed;
    nlohmann::json claims;
};

// `now` in seconds since the epoch; an `exp` up to `skewSeconds` in the past still passes.
VerifiedToken verifyToken(std::string_view token, std::string_view secret, std::int64_t now, std::int64_t skewSeconds = 10);

}  // namespace pradelo::server::auth
