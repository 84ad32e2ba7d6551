/*
 * Builds compact JSON text piece by piece in one growing buffer. Each value or key first calls
 * separate(), which settles the comma from two pieces of shared state: a flag per open container
 * and a mark that a key was just written. The caller must pair each begin with its end and follow
 * each key with one value, since nothing here checks the nesting. sortedCodeOrder() supplies the
 * catalog order that callers need for sorted keys.
 */
#include "json_writer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "pradelo/engine/catalog.hpp"

namespace pradelo::engine::api {

void JsonWriter::separate() {
    // A value right after its key needs no comma, as the key has already settled it. For
    // {"a":1,"b":2}, the key "a" sets the object's flag, 1 only clears afterKey_, and the key "b"
    // finds the flag set and writes the comma.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // At the top level no container is open, so there is nothing to separate.
    if (written_.empty()) return;
    if (written_.back()) put(',');
    written_.back() = true;
}

void JsonWriter::beginObject() {
    separate();
    put('{');
    // Pushed after separate(), so that the comma and the flag belong to the parent and the new
    // container starts empty.
    written_.push_back(false);
}

void JsonWriter::endObject() {
    // The parent's flag was set when this container began, so the next sibling gets its comma.
    written_.pop_back();
    put('}');
}

void JsonWriter::beginArray() {
    separate();
    put('[');
    written_.push_back(false);
}

void JsonWriter::endArray() {
    written_.pop_back();
    put(']');
}

void JsonWriter::key(std::string_view name) {
    separate();
    quoted(name);
    put(':');
    afterKey_ = true;
}

void JsonWriter::null() {
    separate();
    put("null");
}

void JsonWriter::boolean(bool value) {
    separate();
    put(value ? "true" : "false");
}

void JsonWriter::number(double value) {
    separate();
    if (!std::isfinite(value)) {
        put("null");
        return;
    }
    // The routine nlohmann's dump uses (Grisu2, "200.0" for whole numbers, "1e+16"): answers
    // keep their exact text. It is not always the shortest text, so no other routine will do.
    std::array<char, 64> buffer{};
    char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // to_chars writes no closing zero byte; the length comes from the end pointer it returns.
    put(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
}

namespace {

// Whether the text is well-formed UTF-8 (what nlohmann checks before writing a string).
bool isUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t point = 0;
        if ((c & 0xE0) == 0xC0) length = 2, point = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) length = 3, point = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) length = 4, point = c & 0x07;
        else return false;
        // A sequence cut off by the end of the text is broken, and the loop below must not read
        // past it.
        if (at + length > text.size()) return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, surrogates and values beyond Unicode. The bytes C0 AF decode to
        // 0x2F, below the 0x80 that two bytes must reach, so they fail.
        if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        at += length;
    }
    return true;
}

}  // namespace

void JsonWriter::string(std::string_view value) {
    separate();
    quoted(value);
}

void JsonWriter::quoted(std::string_view value) {
    if (!isUtf8(value)) {
        // nlohmann's replacement of broken bytes, kept for the answers' sake.
        put(Json(std::string(value)).dump(-1, ' ', false, Json::error_handler_t::replace));
        return;
    }
    static constexpr char hex[] = "0123456789abcdef";
    put('"');
    // Start of the run not yet written. Plain bytes are copied a whole run at a time, when an
    // escape or the end is met.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        // Bytes from 0x80 up pass unescaped, since the text is known to be valid UTF-8 by now.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        put(value.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
            case '"': put("\\\""); break;
            case '\\': put("\\\\"); break;
            case '\b': put("\\b"); break;
            case '\f': put("\\f"); break;
            case '\n': put("\\n"); break;
            case '\r': put("\\r"); break;
            case '\t': put("\\t"); break;
            default:
                put("\\u00");
                put(hex[c >> 4]);
                put(hex[c & 0xF]);
        }
    }
    put(value.substr(plain));
    put('"');
}

void JsonWriter::json(const Json& value) {
    // The whole tree counts as one value, whatever it holds.
    separate();
    put(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::span<const std::size_t> sortedCodeOrder() {
    // Sorted once, on the first call, and kept for the whole run, so the returned span stays
    // valid. It holds positions, and the catalog itself is not reordered.
    static const std::vector<std::size_t> order = [] {
        const auto catalog = nutrientCatalog();
        std::vector<std::size_t> positions(catalog.size());
        std::iota(positions.begin(), positions.end(), std::size_t{0});
        std::sort(positions.begin(), positions.end(),
                  [&](std::size_t a, std::size_t b) { return catalog[a].code < catalog[b].code; });
        return positions;
    }();
    return order;
}

}  // namespace pradelo::engine::api
