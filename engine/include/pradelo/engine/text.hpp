#pragma once
// Text folding for matching names typed in Portuguese or Spanish: accents dropped, case folded.
#include <string>
#include <string_view>

namespace pradelo::engine {

// Decomposes precomposed Latin letters and drops the combining marks (á → a, Ç → C,
// ō → o, ệ → e), as the client's NFD folding does, leaving every other character as it is.
// Every name the engine matches (restrictions, food groups, purines, dictation, safety
// rules, units) is folded here. The input is UTF-8.
std::string removeAccents(std::string_view text);

std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);

}  // namespace pradelo::engine
