#pragma once
// Checks minisign signatures (Ed25519, legacy or prehashed with BLAKE2b-512) with libsodium.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pradelo::host {

struct MinisignPublicKey {
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 32> key{};
};

// Accepts the key line of a minisign public-key file, the whole two-line file, or that file
// base64-encoded (the form the update settings carry). Throws std::runtime_error.
MinisignPublicKey parseMinisignPublicKey(std::string_view text);

inline constexpr std::size_t minisignDigestBytes = 64;  // BLAKE2b-512, for prehashed signatures

struct MinisignSignature {
    bool prehashed = false;
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 64> signature{};
    std::string trustedComment;
    std::array<std::uint8_t, 64> globalSignature{};
};

// Reads the text of a .minisig file, or that text base64-encoded. Throws std::runtime_error
// on anything but the four-line Ed25519 format.
MinisignSignature parseMinisignSignature(std::string_view text);

// Verifies `signature` over `message`, including the trusted comment, and answers that
// comment. Throws std::runtime_error naming what failed.
std::string verifyMinisign(std::span<const std::uint8_t> message, std::string_view signature, const MinisignPublicKey& key);

// The same for content hashed while it arrived (BLAKE2b-512 of the whole content), so the
// content itself never has to be in memory; only prehashed signatures can be checked so.
std::string verifyMinisignDigest(std::span<const std::uint8_t, minisignDigestBytes> digest, const MinisignSignature& signature,
                                 const MinisignPublicKey& key);

}  // namespace pradelo::host
