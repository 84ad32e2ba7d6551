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

// Verifies `signature` (the text of a .minisig file, or that text base64-encoded) over
// `message`, including the trusted comment. Throws std::runtime_error naming what failed.
void verifyMinisign(std::span<const std::uint8_t> message, std::string_view signature, const MinisignPublicKey& key);

}  // namespace pradelo::host
