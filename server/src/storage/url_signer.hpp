#pragma once
// Tokens of signed download addresses: an expiry time and an HMAC-SHA256, under the install's
// own key, of the bucket, the object path and that expiry. Changing any of them, or using the
// token on another object, breaks the signature.
#include <cstdint>
#include <string>
#include <string_view>

namespace pradelo::server::storage {

enum class TokenCheck { valid, expired, invalid };

class UrlSigner {
public:
    // The key must be the install's own secret; an empty one is refused.
    explicit UrlSigner(std::string secret);

    std::string token(std::string_view bucket, std::string_view path, std::int64_t expiresAtUnix) const;
    TokenCheck check(std::string_view token, std::string_view bucket, std::string_view path,
                     std::int64_t nowUnix) const;

    // The address relative to /storage/v1 the client library appends to its storage URL:
    // "/object/sign/<bucket>/<path>?token=<token>" (the path as stored; the library escapes it).
    std::string signedUrl(std::string_view bucket, std::string_view path, std::int64_t expiresAtUnix) const;

private:
    std::string mac(std::string_view bucket, std::string_view path, std::string_view expiry) const;
    std::string secret_;
};

}  // namespace pradelo::server::storage
