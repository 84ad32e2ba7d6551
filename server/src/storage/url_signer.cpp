/*
 * Issues and verifies download tokens made of a decimal Unix expiry, a dot and a MAC. signedUrl
 * wraps token, while token and check both pass mac the expiry as text, so a signature matches only
 * when both sides use the same characters. The secret fixed by the constructor is the only state,
 * so the calls need no order among themselves.
 */
#include "storage/url_signer.hpp"

#include <charconv>
#include <stdexcept>

#include "auth/crypto.hpp"

namespace pradelo::server::storage {

UrlSigner::UrlSigner(std::string secret) : secret_(std::move(secret)) {
    if (secret_.empty()) throw std::invalid_argument("A chave dos links de arquivos está vazia.");
}

std::string UrlSigner::mac(std::string_view bucket, std::string_view path, std::string_view expiry) const {
    // Object paths hold no control characters, so the newline separates the fields unambiguously.
    std::string message = "storage-url\n";
    message.append(bucket).append("\n").append(path).append("\n").append(expiry);
    return auth::base64UrlEncode(auth::hmacSha256(secret_, message));
}

std::string UrlSigner::token(std::string_view bucket, std::string_view path, std::int64_t expiresAtUnix) const {
    const auto expiry = std::to_string(expiresAtUnix);
    return expiry + "." + mac(bucket, path, expiry);
}

TokenCheck UrlSigner::check(std::string_view token, std::string_view bucket, std::string_view path,
                            std::int64_t nowUnix) const {
    const auto dot = token.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > 12) return TokenCheck::invalid;
    const auto expiry = token.substr(0, dot);
    std::int64_t expiresAt = 0;
    const auto [end, error] = std::from_chars(expiry.data(), expiry.data() + expiry.size(), expiresAt);
    // Printing the number back refuses a second spelling of the same expiry: 007 parses to 7,
    // which prints as 7.
    if (error != std::errc() || end != expiry.data() + expiry.size() || expiry != std::to_string(expiresAt)) {
        return TokenCheck::invalid;
    }
    // The signature is judged before the clock, so expired is answered only for a token that was
    // signed for this very object.
    if (!auth::constantTimeEquals(token.substr(dot + 1), mac(bucket, path, expiry))) return TokenCheck::invalid;
    // The expiry second itself is already too late.
    return nowUnix < expiresAt ? TokenCheck::valid : TokenCheck::expired;
}

std::string UrlSigner::signedUrl(std::string_view bucket, std::string_view path, std::int64_t expiresAtUnix) const {
    std::string url = "/object/sign/";
    url.append(bucket).append("/").append(path).append("?token=").append(token(bucket, path, expiresAtUnix));
    return url;
}

}  // namespace pradelo::server::storage
