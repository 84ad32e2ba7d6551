#pragma once
// Reading operation inputs: the JSON edge checks shapes and types, the typed
// functions check meaning. Missing keys read as JavaScript's undefined.
#include <string>
#include <string_view>

#include "operations.hpp"

namespace pradelo::engine::api {

// The value under key, or a "discarded" JSON value standing for undefined.
const Json& field(const Json& input, std::string_view key);

// The text JavaScript's String(value) gives for this JSON value
// ("undefined", "null", "x", "[object Object]", "1,2" for [1,2]).
std::string javaScriptText(const Json& value);

// A number that must be finite and greater than zero, checked with the label's message.
double positiveNumber(const Json& input, std::string_view key, std::string_view label);

}  // namespace pradelo::engine::api
