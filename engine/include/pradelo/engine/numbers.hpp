#pragma once
// Number helpers shared by every calculation: the positive-number check, the one
// rounding rule and the number-to-text forms. They are written on snprintf/strtod so
// that the native and the WebAssembly builds print exactly the same digits.
#include <optional>
#include <string>
#include <string_view>

namespace pradelo::engine {

// Returns value when it is a finite number greater than zero; otherwise raises
// CalculationInputError "{label} deve ser um número maior que zero (recebido: {value}).".
double requirePositive(double value, std::string_view label);

// The same check for an optional input: an absent value reads "undefined" in the message.
double requirePositive(const std::optional<double>& value, std::string_view label);

// The message of the positive-number check for a value already written as text
// (the JSON edge uses it for inputs that are not numbers at all).
std::string notPositiveMessage(std::string_view label, std::string_view receivedText);

// Rounds to the given number of decimals, halves towards +infinity (as the client's
// Math.round has always done). Non-finite values pass through unchanged.
double roundTo(double value, int decimals);

// A number typed by a person, read exactly as the client's parseDecimal reads it: blanks
// anywhere are ignored, one trailing "kg", "ml" or "g" (any case) is dropped, dots group
// thousands when the text is written "1.234" or "1.234,5", a comma is the decimal point, and
// what is left must be plain decimal notation with an optional sign ("4,5", "+4", ".5", "4.").
// Nothing for anything else (exponents, hexadecimal, "Infinity", two commas).
std::optional<double> parseTypedDecimal(std::string_view text);

// Shortest decimal text that reads back as the same double, in the form JavaScript's
// String(x) gives: "393.6389276332444", "0.1", "1e+21", "1e-7", "NaN", "-Infinity".
std::string numberToText(double value);

// The same shortest form with a decimal comma ("1,6", "0,75"), as the Portuguese texts
// write numbers. Exponent forms keep their letters ("1e+21").
std::string numberToBrazilianText(double value);

}  // namespace pradelo::engine
