#include "input.hpp"

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"

namespace pradelo::engine::api {

const Json& field(const Json& input, std::string_view key) {
    static const Json undefined(Json::value_t::discarded);
    if (!input.is_object()) return undefined;
    const auto found = input.find(key);
    return found == input.end() ? undefined : *found;
}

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
                if (!value[i].is_null()) text += javaScriptText(value[i]);
            }
            return text;
        }
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return numberToText(value.get<double>());
        case Json::value_t::binary: return "[object Uint8Array]";
    }
    return "undefined";
}

double positiveNumber(const Json& input, std::string_view key, std::string_view label) {
    const Json& value = field(input, key);
    if (!value.is_number()) throw CalculationInputError(notPositiveMessage(label, javaScriptText(value)));
    return requirePositive(value.get<double>(), label);
}

}  // namespace pradelo::engine::api
