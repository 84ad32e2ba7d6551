#pragma once
// Reading operation inputs: the JSON edge checks shapes and types, the typed
// functions check meaning. Missing keys read as JavaScript's undefined.
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "operations.hpp"
#include "pradelo/engine/codes.hpp"

namespace pradelo::engine::api {

// The value under key, or a "discarded" JSON value standing for undefined.
const Json& field(const Json& input, std::string_view key);

// Undefined or null: what the client means by "not given".
bool isAbsent(const Json& value);

// The text JavaScript's String(value) gives for this JSON value
// ("undefined", "null", "x", "[object Object]", "1,2" for [1,2]).
std::string javaScriptText(const Json& value);

// A number that must be finite and greater than zero, checked with the label's message.
double positiveNumber(const Json& input, std::string_view key, std::string_view label);

// Numbers: a JSON number, or one of the texts "NaN", "Infinity", "-Infinity" that the
// client sends for JavaScript's non-finite numbers (JSON has none). Absent or null gives
// nothing; any other type is refused with CalculationInputError
// "Valor inválido em {key} (recebido: {text}).".
std::optional<double> optionalNumber(const Json& input, std::string_view key);

// The same, with NaN standing for an absent value (for checks that refuse it anyway).
double numberOrNaN(const Json& input, std::string_view key);

// A JSON number; a value of any other type, text included, reads as nothing and is never
// refused here. For fields whose absence the typed function already handles.
std::optional<double> numberIfAny(const Json& input, std::string_view key);

// The same with NaN for nothing: the typed function refuses NaN with its own text, so a
// mistyped value gets that text instead of the generic one.
double looseNumber(const Json& input, std::string_view key);

// Like looseNumber, but the texts "NaN", "Infinity" and "-Infinity" read as those numbers
// and any other text is refused like optionalNumber does.
double looseNumberOrNonFiniteText(const Json& input, std::string_view key);

// Text: absent or null gives nothing; a non-text value is refused like a bad number.
std::optional<std::string> optionalText(const Json& input, std::string_view key);

// A JSON object under key, refused with "Valor inválido em {key} (recebido: {text})."
// when absent or of another type.
const Json& requiredObject(const Json& input, std::string_view key);

// The refusal every reader uses: "Valor inválido em {key} (recebido: {text}).".
[[noreturn]] void refuse(std::string_view key, const Json& value);

std::string requiredText(const Json& input, std::string_view key);
// Text where none reads as the empty text.
std::string textOrEmpty(const Json& input, std::string_view key);
// Text where an empty text means the same as none.
std::optional<std::string> textOrNone(const Json& input, std::string_view key);
double requiredNumber(const Json& input, std::string_view key);
// A true/false flag; absent or null reads as false.
bool flag(const Json& input, std::string_view key);
// A list under key; absent or null reads as an empty list.
const Json& listOf(const Json& input, std::string_view key);
// A list under key, refused like any other value when absent or null.
const Json& requiredList(const Json& input, std::string_view key);
// The element of a list that must be an object, refused under key otherwise.
const Json& objectAt(const Json& list, std::size_t index, std::string_view key);
// A list of texts; absent or null reads as an empty list.
std::vector<std::string> textList(const Json& input, std::string_view key);

// Patient codes, read once here so the rules get enums. Absent, null or empty text gives
// nothing; a value that is not text is refused like any text field.
// An unknown species is refused with: Espécie deve ser "cao" ou "gato" (recebido: {text}).
std::optional<Species> optionalSpecies(const Json& input, std::string_view key);
// The same, refused with "Espécie não informada para este paciente." when not given.
Species requiredSpecies(const Json& input, std::string_view key);
// "padrao" reads as no condition; an unknown code is refused with "Valor inválido em {key} …".
std::optional<Condition> optionalCondition(const Json& input, std::string_view key);
// An unknown code is refused with "Valor inválido em {key} …".
std::optional<BreedSize> optionalBreedSize(const Json& input, std::string_view key);

// An optional number written into a result: JSON null when absent or not finite.
Json numberOrNull(const std::optional<double>& value);

// An optional text written into a result: JSON null when absent.
Json textOrNull(const std::optional<std::string>& text);

// Writes key only when the number is present ("present only when …" fields).
void putOptional(Json& json, const char* key, const std::optional<double>& value);

}  // namespace pradelo::engine::api
