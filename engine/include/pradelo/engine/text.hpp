#pragma once
// Text folding for matching names typed in Portuguese or Spanish: accents dropped, case folded.
#include <string>
#include <string_view>

namespace pradelo::engine {

// Drops accents from Latin letters (á → a, Ç → C, ñ → n) and removes combining marks,
// leaving every other character as it is. The input is UTF-8.
std::string removeAccents(std::string_view text);

std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);

}  // namespace pradelo::engine
