#pragma once
// Z85 text form of binary keys: 4 bytes become 5 printable characters that need no escaping
// inside a JavaScript string.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pradelo::host {

// The input length must be a multiple of 4; otherwise nothing is returned.
std::optional<std::string> z85Encode(std::span<const std::uint8_t> bytes);

}  // namespace pradelo::host
