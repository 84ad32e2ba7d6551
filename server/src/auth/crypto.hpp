#pragma once
// The few primitives accounts need: random bytes, encodings, hashes, HMACs and
// comparisons that take the same time whatever the inputs hold.
#include <optional>
#include <string>
#include <string_view>

namespace pradelo::server::auth {

std::string randomBytes(std::size_t count);
std::string randomUuid();                      // version 4, lower-case
std::string randomToken(std::size_t bytes);    // URL-safe text of that many random bytes

std::string base64Encode(std::string_view bytes);     // standard alphabet, padded
std::string base64UrlEncode(std::string_view bytes);  // without padding
std::optional<std::string> base64UrlDecode(std::string_view text);
std::string base32Encode(std::string_view bytes);     // RFC 4648 alphabet, without padding
std::string hexEncode(std::string_view bytes);
std::optional<std::string> hexDecode(std::string_view text);

std::string sha256(std::string_view data);                          // raw 32 bytes
std::string hmacSha256(std::string_view key, std::string_view data);  // raw 32 bytes
std::string hmacSha1(std::string_view key, std::string_view data);    // raw 20 bytes

bool constantTimeEquals(std::string_view a, std::string_view b);

// Stored form of a token handed to a client: never the token itself.
inline std::string tokenDigest(std::string_view token) { return hexEncode(sha256(token)); }

}  // namespace pradelo::server::auth
