#include "pradelo/engine/text.hpp"

#include <array>

namespace pradelo::engine {

namespace {

// Base letters of U+00C0 … U+00FF; 0 where the character is not an accented letter.
constexpr std::array<char, 64> latin1Base = {
    'A', 'A', 'A', 'A', 'A', 'A', 0,   'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',  // C0–CF
    0,   'N', 'O', 'O', 'O', 'O', 'O', 0,   0,   'U', 'U', 'U', 'U', 'Y', 0,   0,    // D0–DF
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // E0–EF
    0,   'n', 'o', 'o', 'o', 'o', 'o', 0,   0,   'u', 'u', 'u', 'u', 'y', 0,   'y',  // F0–FF
};

}  // namespace

std::string removeAccents(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            const unsigned codePoint = ((byte & 0x1Fu) << 6) | (next & 0x3Fu);
            const bool twoBytes = (byte & 0xE0u) == 0xC0u && (next & 0xC0u) == 0x80u;
            if (twoBytes && codePoint >= 0xC0 && codePoint <= 0xFF && latin1Base[codePoint - 0xC0] != 0) {
                result += latin1Base[codePoint - 0xC0];
                ++i;
                continue;
            }
            if (twoBytes && codePoint >= 0x300 && codePoint <= 0x36F) {  // combining marks
                ++i;
                continue;
            }
        }
        result += static_cast<char>(byte);
    }
    return result;
}

std::string toUpperAscii(std::string_view text) {
    std::string result(text);
    for (auto& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

std::string toLowerAscii(std::string_view text) {
    std::string result(text);
    for (auto& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

}  // namespace pradelo::engine
