/*
 * A code is derived from the secret and a step number, and matching recomputes it for three
 * neighbouring steps. The matched step is returned rather than a plain yes, so a caller can tell
 * which one was used.
 */
#include "auth/totp.hpp"

#include "auth/crypto.hpp"
#include "http/message.hpp"

namespace pradelo::server::auth {

std::string totpCode(std::string_view secret, std::int64_t step) {
    std::string counter(8, '\0');
    for (int i = 7; i >= 0; --i) {
        // Fills from the last byte back, giving a big-endian counter: step 1 is seven zero bytes
        // and then 0x01.
        counter[static_cast<std::size_t>(i)] = static_cast<char>(step & 0xff);
        step >>= 8;
    }
    const std::string mac = hmacSha1(secret, counter);
    // The offset is 0 to 15, so the four bytes read end at index 18 at most, inside the 20-byte
    // MAC.
    const auto offset = static_cast<std::size_t>(mac.back() & 0x0f);
    const std::uint32_t binary = (static_cast<std::uint32_t>(mac[offset] & 0x7f) << 24) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(mac[offset + 1])) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(mac[offset + 2])) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(mac[offset + 3]));
    std::string code = std::to_string(binary % 1000000);
    // Restores leading zeros: 42 becomes "000042".
    return std::string(6 - code.size(), '0') + code;
}

std::optional<std::int64_t> matchTotp(std::string_view secret, std::string_view code, std::int64_t unixSeconds) {
    if (code.size() != 6) return std::nullopt;
    const std::int64_t now = totpStep(unixSeconds);
    std::optional<std::int64_t> matched;
    // Every candidate is compared, so the time taken does not tell which step matched.
    for (std::int64_t step = now - 1; step <= now + 1; ++step) {
        // The comparison stands before !matched so that it still runs after a match; the earliest
        // matching step is kept. At 59 seconds the steps tried are 0, 1 and 2.
        if (constantTimeEquals(totpCode(secret, step), code) && !matched) matched = step;
    }
    return matched;
}

std::string totpUri(std::string_view issuer, std::string_view account, std::string_view base32Secret) {
    return "otpauth://totp/" + http::percentEncode(issuer) + ":" + http::percentEncode(account) + "?secret=" + std::string(base32Secret) +
           "&issuer=" + http::percentEncode(issuer) + "&algorithm=SHA1&digits=6&period=30";
}

}  // namespace pradelo::server::auth
