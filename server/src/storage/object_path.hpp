#pragma once
// An object's path inside its bucket, accepted only in its one normal form: segments joined by
// single slashes, none empty, "." or "..", no backslash, control character, '?' or '#', valid
// UTF-8, within length limits. Whatever passes can be joined to a folder without leaving it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pradelo::server::storage {

struct ObjectPath {
    std::string text;                   // "segment/segment/…"
    std::vector<std::string> segments;
};

inline constexpr std::size_t maxPathBytes = 1024;
inline constexpr std::size_t maxSegmentBytes = 255;
inline constexpr std::size_t maxSegments = 32;

std::optional<ObjectPath> parseObjectPath(std::string_view text);

}  // namespace pradelo::server::storage
