/*
 * Checks an object path received as text and splits it into segments. parseObjectPath first tests
 * the whole text for length and valid UTF-8, then cuts it at each slash and passes the pieces to
 * validSegment. One bad segment refuses the whole path; nothing is normalised or repaired.
 */
#include "storage/object_path.hpp"

#include <cstdint>

namespace pradelo::server::storage {

namespace {

bool validUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        // Indexed by sequence length, this refuses overlong forms: C0 AF decodes to 0x2F, below
        // 0x80, so a slash cannot be hidden in two bytes. Surrogates and values above 0x10FFFF are
        // refused as well.
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

bool validSegment(std::string_view segment) {
    // A ".." segment would lead out of its folder once ObjectFiles joins the segments to a file
    // path.
    if (segment.empty() || segment == "." || segment == ".." || segment.size() > maxSegmentBytes) return false;
    for (const char c : segment) {
        const auto byte = static_cast<unsigned char>(c);
        // '?' and '#' cannot travel unescaped in the URLs the client library builds.
        if (byte < 0x20 || byte == 0x7F || c == '\\' || c == '?' || c == '#') return false;
    }
    return true;
}

}  // namespace

std::optional<ObjectPath> parseObjectPath(std::string_view text) {
    if (text.empty() || text.size() > maxPathBytes || !validUtf8(text)) return std::nullopt;
    ObjectPath path{std::string(text), {}};
    while (true) {
        const auto slash = text.find('/');
        const auto segment = text.substr(0, slash);
        // A leading, trailing or doubled slash gives an empty segment, so a//b is refused. The
        // count is tested before appending, so a path of exactly maxSegments segments still
        // passes.
        if (!validSegment(segment) || path.segments.size() == maxSegments) return std::nullopt;
        path.segments.emplace_back(segment);
        if (slash == std::string_view::npos) break;
        text.remove_prefix(slash + 1);
    }
    return path;
}

}  // namespace pradelo::server::storage
