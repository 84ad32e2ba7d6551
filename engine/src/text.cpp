/*
 * Folds UTF-8 text by removing accents and changing ASCII case, without using a locale.
 * `removeAccents` walks the bytes, decodes two- and three-byte characters, and replaces a
 * precomposed letter with its base from two lookup tables or drops a combining mark; the rest is
 * copied as it came. The case functions touch only ASCII letters, so a caller who wants "ã" as "A"
 * has to remove accents first. The functions share no mutable state and return new strings.
 */
#include "pradelo/engine/text.hpp"

#include <array>

namespace pradelo::engine {

namespace {

// Base letter of each precomposed Latin letter: what Unicode canonical decomposition leaves
// once the combining marks are dropped (Ō → O, ǖ → u, ệ → e); 0 where the character does
// not decompose (Æ, Ø, ß, Đ, ł stay as they are). Generated from the Unicode data, so the
// engine folds like the client's NFD without a locale library in WebAssembly.
// U+00C0 … U+024F: Latin-1 letters and Latin Extended-A and -B.
constexpr std::array<char16_t, 0x190> latinBase = {
     'A',  'A',  'A',  'A',  'A',  'A',    0,  'C',  'E',  'E',  'E',  'E',  'I',  'I',  'I',  'I',  // 00C0
       0,  'N',  'O',  'O',  'O',  'O',  'O',    0,    0,  'U',  'U',  'U',  'U',  'Y',    0,    0,  // 00D0
     'a',  'a',  'a',  'a',  'a',  'a',    0,  'c',  'e',  'e',  'e',  'e',  'i',  'i',  'i',  'i',  // 00E0
       0,  'n',  'o',  'o',  'o',  'o',  'o',    0,    0,  'u',  'u',  'u',  'u',  'y',    0,  'y',  // 00F0
     'A',  'a',  'A',  'a',  'A',  'a',  'C',  'c',  'C',  'c',  'C',  'c',  'C',  'c',  'D',  'd',  // 0100
       0,    0,  'E',  'e',  'E',  'e',  'E',  'e',  'E',  'e',  'E',  'e',  'G',  'g',  'G',  'g',  // 0110
     'G',  'g',  'G',  'g',  'H',  'h',    0,    0,  'I',  'i',  'I',  'i',  'I',  'i',  'I',  'i',  // 0120
     'I',    0,    0,    0,  'J',  'j',  'K',  'k',    0,  'L',  'l',  'L',  'l',  'L',  'l',    0,  // 0130
       0,    0,    0,  'N',  'n',  'N',  'n',  'N',  'n',    0,    0,    0,  'O',  'o',  'O',  'o',  // 0140
     'O',  'o',    0,    0,  'R',  'r',  'R',  'r',  'R',  'r',  'S',  's',  'S',  's',  'S',  's',  // 0150
     'S',  's',  'T',  't',  'T',  't',    0,    0,  'U',  'u',  'U',  'u',  'U',  'u',  'U',  'u',  // 0160
     'U',  'u',  'U',  'u',  'W',  'w',  'Y',  'y',  'Y',  'Z',  'z',  'Z',  'z',  'Z',  'z',    0,  // 0170
       0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,  // 0180
       0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,  // 0190
     'O',  'o',    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,  'U',  // 01A0
     'u',    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,  // 01B0
       0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,  'A',  'a',  'I',  // 01C0
     'i',  'O',  'o',  'U',  'u',  'U',  'u',  'U',  'u',  'U',  'u',  'U',  'u',    0,  'A',  'a',  // 01D0
     'A',  'a', u'Æ', u'æ',    0,    0,  'G',  'g',  'K',  'k',  'O',  'o',  'O',  'o', u'Ʒ', u'ʒ',  // 01E0
     'j',    0,    0,    0,  'G',  'g',    0,    0,  'N',  'n',  'A',  'a', u'Æ', u'æ', u'Ø', u'ø',  // 01F0
     'A',  'a',  'A',  'a',  'E',  'e',  'E',  'e',  'I',  'i',  'I',  'i',  'O',  'o',  'O',  'o',  // 0200
     'R',  'r',  'R',  'r',  'U',  'u',  'U',  'u',  'S',  's',  'T',  't',    0,    0,  'H',  'h',  // 0210
       0,    0,    0,    0,    0,    0,  'A',  'a',  'E',  'e',  'O',  'o',  'O',  'o',  'O',  'o',  // 0220
     'O',  'o',  'Y',  'y',    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,  // 0230
       0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,  // 0240
};
// U+1E00 … U+1EFF: Latin Extended Additional (Vietnamese and other letters with two marks).
constexpr std::array<char16_t, 0x100> latinAdditionalBase = {
     'A',  'a',  'B',  'b',  'B',  'b',  'B',  'b',  'C',  'c',  'D',  'd',  'D',  'd',  'D',  'd',  // 1E00
     'D',  'd',  'D',  'd',  'E',  'e',  'E',  'e',  'E',  'e',  'E',  'e',  'E',  'e',  'F',  'f',  // 1E10
     'G',  'g',  'H',  'h',  'H',  'h',  'H',  'h',  'H',  'h',  'H',  'h',  'I',  'i',  'I',  'i',  // 1E20
     'K',  'k',  'K',  'k',  'K',  'k',  'L',  'l',  'L',  'l',  'L',  'l',  'L',  'l',  'M',  'm',  // 1E30
     'M',  'm',  'M',  'm',  'N',  'n',  'N',  'n',  'N',  'n',  'N',  'n',  'O',  'o',  'O',  'o',  // 1E40
     'O',  'o',  'O',  'o',  'P',  'p',  'P',  'p',  'R',  'r',  'R',  'r',  'R',  'r',  'R',  'r',  // 1E50
     'S',  's',  'S',  's',  'S',  's',  'S',  's',  'S',  's',  'T',  't',  'T',  't',  'T',  't',  // 1E60
     'T',  't',  'U',  'u',  'U',  'u',  'U',  'u',  'U',  'u',  'U',  'u',  'V',  'v',  'V',  'v',  // 1E70
     'W',  'w',  'W',  'w',  'W',  'w',  'W',  'w',  'W',  'w',  'X',  'x',  'X',  'x',  'Y',  'y',  // 1E80
     'Z',  'z',  'Z',  'z',  'Z',  'z',  'h',  't',  'w',  'y',    0, u'ſ',    0,    0,    0,    0,  // 1E90
     'A',  'a',  'A',  'a',  'A',  'a',  'A',  'a',  'A',  'a',  'A',  'a',  'A',  'a',  'A',  'a',  // 1EA0
     'A',  'a',  'A',  'a',  'A',  'a',  'A',  'a',  'E',  'e',  'E',  'e',  'E',  'e',  'E',  'e',  // 1EB0
     'E',  'e',  'E',  'e',  'E',  'e',  'E',  'e',  'I',  'i',  'I',  'i',  'O',  'o',  'O',  'o',  // 1EC0
     'O',  'o',  'O',  'o',  'O',  'o',  'O',  'o',  'O',  'o',  'O',  'o',  'O',  'o',  'O',  'o',  // 1ED0
     'O',  'o',  'O',  'o',  'U',  'u',  'U',  'u',  'U',  'u',  'U',  'u',  'U',  'u',  'U',  'u',  // 1EE0
     'U',  'u',  'Y',  'y',  'Y',  'y',  'Y',  'y',  'Y',  'y',    0,    0,    0,    0,    0,    0,  // 1EF0
};

// Result of decoding one position. A zero `length` tells the caller to copy a single byte and go
// on, which covers ASCII as well as four-byte or malformed input.
struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;  // bytes; 0 when the bytes at this position are not 2- or 3-byte UTF-8
};

// UTF-8 bytes after the lead have the form 10xxxxxx; the mask keeps the two top bits.
bool isContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

// The 2- or 3-byte UTF-8 character at position, the only lengths accents and marks take.
CodePoint codePointAt(std::string_view text, std::size_t position) {
    // `position` must lie inside the text, since the lead byte is read without a check.
    const auto lead = static_cast<unsigned char>(text[position]);
    const std::size_t left = text.size() - position;
    // The length is tested before the next byte is read, so a character cut off at the end of the
    // text falls through to the empty result.
    if ((lead & 0xE0u) == 0xC0u && left >= 2 && isContinuation(static_cast<unsigned char>(text[position + 1]))) {
        // Five bits from the lead and six from the next byte: é, C3 A9, gives 3 << 6 | 0x29 =
        // 0xE9.
        return {((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[position + 1]) & 0x3Fu), 2};
    }
    if ((lead & 0xF0u) == 0xE0u && left >= 3 && isContinuation(static_cast<unsigned char>(text[position + 1])) &&
        isContinuation(static_cast<unsigned char>(text[position + 2]))) {
        // Four bits, then six and six: ệ, E1 BB 87, gives 0x1000 + 0xEC0 + 7 = 0x1EC7.
        return {((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[position + 1]) & 0x3Fu) << 6) |
                    (static_cast<unsigned char>(text[position + 2]) & 0x3Fu),
                3};
    }
    return {};
}

// The Unicode blocks of combining marks. `removeAccents` drops these, which is how text in
// decomposed form ends up equal to text in precomposed form.
bool isCombiningMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// Returns the base letter, or 0 when the character has none or lies outside both tables. The index
// is the distance from the table's first character: é is 0xE9 - 0xC0 = 0x29, which holds 'e'.
char16_t baseLetter(char32_t c) {
    // The upper bound comes from the table's size, so the check follows the table if it grows.
    if (c >= 0x00C0 && c < 0x00C0 + latinBase.size()) return latinBase[c - 0x00C0];
    if (c >= 0x1E00 && c < 0x1E00 + latinAdditionalBase.size()) return latinAdditionalBase[c - 0x1E00];
    return 0;
}

// Handles characters below U+0800, which is enough for the tables: most bases are ASCII, and the
// others, such as ʒ (U+0292, written CA 92), fit in two bytes. A base beyond that range would need
// a three-byte form.
void appendUtf8(std::string& text, char16_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
        return;
    }
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace

// Gives the same result for both spellings of an accented letter: é as C3 A9 is replaced by "e",
// while "e" followed by CC 81 keeps its letter and loses the mark.
std::string removeAccents(std::string_view text) {
    std::string result;
    // Enough for the whole result, because no replacement takes more bytes than the character it
    // stands for.
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [codePoint, length] = codePointAt(text, i);
        if (length == 0) {
            // Bytes of a four-byte character fail the decoding one after another, so they are
            // copied singly and the character comes out whole.
            result += text[i++];
            continue;
        }
        const char16_t base = baseLetter(codePoint);
        // The table is asked first; a character without a base is then either a mark, which is
        // skipped, or something like ß or a Greek letter, which is copied whole.
        if (base != 0) {
            appendUtf8(result, base);
        } else if (!isCombiningMark(codePoint)) {
            result.append(text.substr(i, length));
        }
        // Advances even when nothing was written, as for a dropped mark; `length` is 2 or 3 here,
        // so the loop always moves on.
        i += length;
    }
    return result;
}

// Works byte by byte, which is harmless to UTF-8 because bytes of longer characters are never in
// the a–z range. "São" becomes "SãO", but "SAO" after `removeAccents`.
std::string toUpperAscii(std::string_view text) {
    std::string result(text);
    for (auto& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

// The ASCII counterpart of `toUpperAscii`: the length stays the same and an accented capital such
// as É is left as it is.
std::string toLowerAscii(std::string_view text) {
    std::string result(text);
    for (auto& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

}  // namespace pradelo::engine
