#pragma once
// The one way the server and the desktop host read JSON they did not write themselves: request
// bodies, query operands, token parts, stored metadata, the update manifest and the page's
// bridge requests. Nesting is bounded while parsing, because copying or
// printing a value recurses once per level and a few hundred kilobytes of brackets would
// otherwise exhaust a thread's stack.
#include <string_view>

#include <nlohmann/json.hpp>

namespace pradelo::common {

inline constexpr int maxJsonDepth = 64;

// The parsed value, or a discarded value (is_discarded()) when the text is not JSON or nests
// objects and lists deeper than maxJsonDepth.
nlohmann::json parseJson(std::string_view text, int maxDepth = maxJsonDepth);

}  // namespace pradelo::common
