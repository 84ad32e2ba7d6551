/*
 * Wraps libsodium and OpenSSL so that the rest of the service handles bytes and text alike as
 * std::string. Randomness, base64, SHA-256 and comparison go through libsodium, each entry point
 * making sure it is initialised first; HMACs go through OpenSSL. Decoders answer malformed text
 * with nullopt, while a library failure throws.
 */
#include "auth/crypto.hpp"

#include <sodium.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

namespace pradelo::server::auth {

namespace {

struct SodiumInit {
    SodiumInit() {
        // sodium_init returns 1 when it was already initialised, so only a negative result is a
        // failure.
        if (sodium_init() < 0) throw std::runtime_error("libsodium não iniciou");
    }
};

// A function-local static is built once even when threads race. If the constructor throws, the
// next call tries again.
void ensureSodium() { static const SodiumInit init; }

}  // namespace

std::string randomBytes(std::size_t count) {
    ensureSodium();
    std::string bytes(count, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}

std::string randomUuid() {
    std::string bytes = randomBytes(16);
    // Puts the version in the high half of byte 6 and the variant in the top two bits of byte 8:
    // 0xab becomes 0x4b, and 0xff becomes 0xbf. The other 122 bits stay random.
    bytes[6] = static_cast<char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<char>((bytes[8] & 0x3f) | 0x80);
    const std::string hex = hexEncode(bytes);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" + hex.substr(20);
}

std::string randomToken(std::size_t bytes) { return base64UrlEncode(randomBytes(bytes)); }

namespace {

std::string base64With(std::string_view bytes, int variant) {
    ensureSodium();
    std::string text(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), variant);
    // The length libsodium gives includes a terminating zero. Base64 text never contains one, so
    // cutting at the first zero leaves just the text.
    text.resize(text.find('\0'));
    return text;
}

}  // namespace

std::string base64Encode(std::string_view bytes) { return base64With(bytes, sodium_base64_VARIANT_ORIGINAL); }

std::string base64UrlEncode(std::string_view bytes) { return base64With(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING); }

std::optional<std::string> base64UrlDecode(std::string_view text) {
    ensureSodium();
    // Decoding shrinks text, four characters to three bytes, so the input's length is always room
    // enough.
    std::string bytes(text.size(), '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium stops at the first foreign character and still reports
    // success. Comparing end with the end of the text is what refuses trailing characters, padding
    // included.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(), nullptr,
                          &length, &end, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

// Takes five bits at a time from the top of the buffer. At most 12 bits are pending at once, so
// older bits shifted out of it do no harm. The single byte 0xff gives 31, then its last three bits
// padded with zeros give 28: "74".
std::string base32Encode(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    std::string text;
    unsigned buffer = 0;
    int bits = 0;
    for (const unsigned char byte : bytes) {
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 5) {
            text += alphabet[(buffer >> (bits - 5)) & 31];
            bits -= 5;
        }
    }
    if (bits > 0) text += alphabet[(buffer << (5 - bits)) & 31];
    return text;
}

std::string hexEncode(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// Accepts just what hexEncode writes: pairs of lower-case digits, "4f" becoming the byte 79. Upper
// case or an odd length gives nullopt; empty text gives an empty string.
std::optional<std::string> hexDecode(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = nibble(text[i]);
        const int low = nibble(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string sha256(std::string_view data) {
    ensureSodium();
    std::string digest(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(digest.data()), reinterpret_cast<const unsigned char*>(data.data()),
                       data.size());
    return digest;
}

namespace {

std::string hmac(const EVP_MD* algorithm, std::string_view key, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (!HMAC(algorithm, key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
              data.size(), out, &length)) {
        throw std::runtime_error("HMAC falhou");
    }
    // The digest may contain zero bytes, so it is copied by length, which also fits both 32 and 20
    // byte results.
    return std::string(reinterpret_cast<const char*>(out), length);
}

}  // namespace

std::string hmacSha256(std::string_view key, std::string_view data) { return hmac(EVP_sha256(), key, data); }

// RFC 6238 authenticator apps compute their codes with HMAC-SHA-1.
std::string hmacSha1(std::string_view key, std::string_view data) { return hmac(EVP_sha1(), key, data); }

bool constantTimeEquals(std::string_view a, std::string_view b) {
    ensureSodium();
    // sodium_memcmp reads the same number of bytes from both sides, so the lengths must match
    // first.
    if (a.size() != b.size()) return false;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace pradelo::server::auth
