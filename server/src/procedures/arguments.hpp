#pragma once
// A procedure's arguments, read by name with their bounds. A missing or malformed argument is
// refused (http::ApiError, 400) in Portuguese naming the argument, before the procedure uses it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pradelo::server::procedures {

class Arguments {
public:
    explicit Arguments(const nlohmann::json& object) : object_(object) {}

    // Text, trimmed of blanks at both ends; required means present and not blank.
    std::string text(const char* name, std::size_t maxLength) const;
    // Absent, null or blank read as nothing.
    std::optional<std::string> optionalText(const char* name, std::size_t maxLength) const;
    // A UUID in its usual text form, lower-cased.
    std::string uuid(const char* name) const;
    std::optional<std::string> optionalUuid(const char* name) const;
    // A finite number within [minimum, maximum].
    double number(const char* name, double minimum, double maximum) const;
    std::optional<double> optionalNumber(const char* name, double minimum, double maximum) const;
    // A whole number within [minimum, maximum].
    std::int64_t integer(const char* name, std::int64_t minimum, std::int64_t maximum) const;
    std::optional<std::int64_t> optionalInteger(const char* name, std::int64_t minimum, std::int64_t maximum) const;
    // true/false; absent or null reads as false.
    bool flag(const char* name) const;
    // true, false, or nothing when absent or null (a three-state mark).
    std::optional<bool> optionalFlag(const char* name) const;
    const nlohmann::json& object(const char* name) const;
    const nlohmann::json& list(const char* name, std::size_t maxItems) const;

private:
    const nlohmann::json* find(const char* name) const;
    const nlohmann::json& object_;
};

}  // namespace pradelo::server::procedures
