/*
 * Turns loosely typed JSON inputs into C++ values or into a CalculationInputError. Named fields
 * are reached through field(), which makes a missing key and a non-object parent look the same.
 * The strict readers build on optionalNumber and optionalText and end in refuse(), while
 * numberIfAny and looseNumber let a wrong type pass as nothing or NaN, leaving the message to the
 * typed functions. Readers that return a reference point into the caller's JSON or at a constant
 * kept for the whole run, so the input must outlive what was read from it.
 */
#include "input.hpp"

#include <cmath>
#include <limits>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"

namespace pradelo::engine::api {

const Json& field(const Json& input, std::string_view key) {
    // Static because a reference to it is returned. The discarded type keeps "not sent" apart from
    // an explicit null, which the messages show as "undefined" and "null".
    static const Json undefined(Json::value_t::discarded);
    // Lets nested reads go without a check of their own: a field of a missing record is simply
    // undefined.
    if (!input.is_object()) return undefined;
    const auto found = input.find(key);
    return found == input.end() ? undefined : *found;
}

bool isAbsent(const Json& value) { return value.is_discarded() || value.is_null(); }

std::string javaScriptText(const Json& value) {
    switch (value.type()) {
        case Json::value_t::discarded: return "undefined";
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
        case Json::value_t::string: return value.get<std::string>();
        case Json::value_t::object: return "[object Object]";
        case Json::value_t::array: {
            std::string text;
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (i > 0) text += ',';
                // A null element adds no text but keeps its comma, as in JavaScript: [1,null,2]
                // gives "1,,2". Nested lists flatten, so [1,[2,3]] gives "1,2,3".
                if (!value[i].is_null()) text += javaScriptText(value[i]);
            }
            return text;
        }
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        // Integers go through double too, so one beyond 2^53 may print rounded, as a JavaScript
        // number would.
        case Json::value_t::number_float: return numberToText(value.get<double>());
        case Json::value_t::binary: return "[object Uint8Array]";
    }
    return "undefined";
}

double positiveNumber(const Json& input, std::string_view key, std::string_view label) {
    const Json& value = field(input, key);
    // A wrong type is caught here, while its text can still be quoted; requirePositive then judges
    // the number itself.
    if (!value.is_number()) throw CalculationInputError(notPositiveMessage(label, javaScriptText(value)));
    return requirePositive(value.get<double>(), label);
}

}  // namespace pradelo::engine::api

namespace pradelo::engine::api {

// Never returns. Several readers end with this call and have no return after it, so it must go on
// throwing on every path.
void refuse(std::string_view key, const Json& value) {
    throw CalculationInputError("Valor inválido em " + std::string(key) + " (recebido: " + javaScriptText(value) + ").");
}

namespace {

// The match is exact: "nan", "+Infinity" or " NaN" give nothing, and optionalNumber then refuses
// them.
std::optional<double> nonFiniteFromText(const std::string& text) {
    if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<double>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

}  // namespace

std::optional<double> optionalNumber(const Json& input, std::string_view key) {
    const Json& value = field(input, key);
    if (isAbsent(value)) return std::nullopt;
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        // Numeric text such as "12" is not converted; it falls through to the refusal.
        if (auto special = nonFiniteFromText(value.get_ref<const std::string&>())) return special;
    }
    refuse(key, value);
}

double numberOrNaN(const Json& input, std::string_view key) {
    return optionalNumber(input, key).value_or(std::numeric_limits<double>::quiet_NaN());
}

std::optional<double> numberIfAny(const Json& input, std::string_view key) {
    const Json& value = field(input, key);
    if (value.is_number()) return value.get<double>();
    return std::nullopt;
}

double looseNumber(const Json& input, std::string_view key) {
    return numberIfAny(input, key).value_or(std::numeric_limits<double>::quiet_NaN());
}

double looseNumberOrNonFiniteText(const Json& input, std::string_view key) {
    // The dereference cannot meet an empty optional: for a text, optionalNumber either returns one
    // of the three special numbers or throws.
    if (field(input, key).is_string()) return *optionalNumber(input, key);
    return looseNumber(input, key);
}

std::optional<std::string> optionalText(const Json& input, std::string_view key) {
    const Json& value = field(input, key);
    if (isAbsent(value)) return std::nullopt;
    if (!value.is_string()) refuse(key, value);
    return value.get<std::string>();
}

const Json& requiredObject(const Json& input, std::string_view key) {
    const Json& value = field(input, key);
    if (!value.is_object()) refuse(key, value);
    return value;
}

Json numberOrNull(const std::optional<double>& value) {
    // JSON has no NaN or infinity, so both are written like an absent number.
    if (!value || !std::isfinite(*value)) return nullptr;
    return *value;
}

Json textOrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

void putOptional(Json& json, const char* key, const std::optional<double>& value) {
    // Only absence leaves the key out. A NaN that is present is still stored, unlike with
    // numberOrNull.
    if (value) json[key] = *value;
}

std::string requiredText(const Json& input, std::string_view key) {
    if (auto text = optionalText(input, key)) return *text;
    // Reached only for absent or null, since optionalText has already refused other types. An
    // empty text counts as given.
    refuse(key, field(input, key));
}

std::string textOrEmpty(const Json& input, std::string_view key) { return optionalText(input, key).value_or(""); }

std::optional<std::string> textOrNone(const Json& input, std::string_view key) {
    auto text = optionalText(input, key);
    if (text && text->empty()) return std::nullopt;
    return text;
}

double requiredNumber(const Json& input, std::string_view key) {
    // The special texts pass here too, so the result may be NaN or infinite.
    if (const auto value = optionalNumber(input, key)) return *value;
    refuse(key, field(input, key));
}

bool flag(const Json& input, std::string_view key) {
    const Json& value = field(input, key);
    if (isAbsent(value)) return false;
    // There is no JavaScript truthiness: 0, 1 and "true" are refused, not converted.
    if (!value.is_boolean()) refuse(key, value);
    return value.get<bool>();
}

const Json& listOf(const Json& input, std::string_view key) {
    // Static so that the returned reference stays valid and callers can loop over it directly.
    static const Json empty = Json::array();
    const Json& value = field(input, key);
    if (isAbsent(value)) return empty;
    if (!value.is_array()) refuse(key, value);
    return value;
}

const Json& requiredList(const Json& input, std::string_view key) {
    const Json& value = field(input, key);
    if (!value.is_array()) refuse(key, value);
    return value;
}

const Json& objectAt(const Json& list, std::size_t index, std::string_view key) {
    // The index is not checked, so the caller must keep it below the list's size.
    const Json& value = list[index];
    if (!value.is_object()) refuse(key, value);
    return value;
}

std::optional<Species> optionalSpecies(const Json& input, std::string_view key) {
    const auto code = textOrNone(input, key);
    if (!code) return std::nullopt;
    if (const auto species = speciesFromCode(*code)) return species;
    // A species has its own message, while unknown conditions and breed sizes use the generic
    // refusal.
    throw CalculationInputError("Espécie deve ser \"cao\" ou \"gato\" (recebido: " + *code + ").");
}

Species requiredSpecies(const Json& input, std::string_view key) { return requireSpecies(optionalSpecies(input, key)); }

std::optional<Condition> optionalCondition(const Json& input, std::string_view key) {
    const auto code = textOrNone(input, key);
    // Absent, null, "" and "padrao" all mean no condition, so callers cannot tell them apart.
    if (!code || *code == "padrao") return std::nullopt;
    if (const auto condition = conditionFromCode(*code)) return condition;
    refuse(key, field(input, key));
}

std::optional<BreedSize> optionalBreedSize(const Json& input, std::string_view key) {
    const auto code = textOrNone(input, key);
    if (!code) return std::nullopt;
    if (const auto size = breedSizeFromCode(*code)) return size;
    refuse(key, field(input, key));
}

std::vector<std::string> textList(const Json& input, std::string_view key) {
    std::vector<std::string> texts;
    for (const auto& value : listOf(input, key)) {
        // One wrong element refuses the whole list, under the list's key but with the element's
        // text: ["a",3] reports "3".
        if (!value.is_string()) refuse(key, value);
        texts.push_back(value.get<std::string>());
    }
    return texts;
}

}  // namespace pradelo::engine::api
