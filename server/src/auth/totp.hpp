#pragma once
// Time-based one-time codes (RFC 6238): HMAC-SHA-1, 30-second steps, 6 digits.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pradelo::server::auth {

std::string totpCode(std::string_view secret, std::int64_t step);
inline std::int64_t totpStep(std::int64_t unixSeconds) { return unixSeconds / 30; }

// The step whose code matches, looking one step either side of now; nothing when none does.
std::optional<std::int64_t> matchTotp(std::string_view secret, std::string_view code, std::int64_t unixSeconds);

// otpauth:// URI the authenticator apps read from the QR code.
std::string totpUri(std::string_view issuer, std::string_view account, std::string_view base32Secret);

}  // namespace pradelo::server::auth
