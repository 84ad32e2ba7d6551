#pragma once
// Small readers shared by the clinical rule operations (vaccines, prescriptions, safety,
// companion): texts, lists and flags, refused with the JSON edge's usual message.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input.hpp"
#include "pradelo/engine/errors.hpp"

namespace pradelo::engine::api::clinical_input {

[[noreturn]] inline void refuse(std::string_view key, const Json& value) {
    throw CalculationInputError("Valor inválido em " + std::string(key) + " (recebido: " + javaScriptText(value) +
                                ").");
}

inline std::string requiredText(const Json& in, std::string_view key) {
    if (auto text = optionalText(in, key)) return *text;
    refuse(key, field(in, key));
}

// Text where an empty text means the same as none.
inline std::optional<std::string> textOrNone(const Json& in, std::string_view key) {
    auto text = optionalText(in, key);
    if (text && text->empty()) return std::nullopt;
    return text;
}

inline double requiredNumber(const Json& in, std::string_view key) {
    if (const auto value = optionalNumber(in, key)) return *value;
    refuse(key, field(in, key));
}

inline bool flag(const Json& in, std::string_view key) {
    const Json& value = field(in, key);
    if (value.is_discarded() || value.is_null()) return false;
    if (!value.is_boolean()) refuse(key, value);
    return value.get<bool>();
}

// A list under key; absent or null reads as an empty list.
inline const Json& listOf(const Json& in, std::string_view key) {
    static const Json empty = Json::array();
    const Json& value = field(in, key);
    if (value.is_discarded() || value.is_null()) return empty;
    if (!value.is_array()) refuse(key, value);
    return value;
}

inline const Json& objectAt(const Json& list, std::size_t index, std::string_view key) {
    const Json& value = list[index];
    if (!value.is_object()) refuse(key, value);
    return value;
}

inline std::vector<std::string> textList(const Json& in, std::string_view key) {
    std::vector<std::string> texts;
    for (const auto& value : listOf(in, key)) {
        if (!value.is_string()) refuse(key, value);
        texts.push_back(value.get<std::string>());
    }
    return texts;
}

}  // namespace pradelo::engine::api::clinical_input
