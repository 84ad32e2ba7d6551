/*
 * Turns the JSON object of a call into checked C++ values, or throws an ApiError with status 400
 * that names the argument. Lookups go through find, which makes an explicit null look like an
 * absent argument. The optional readers do the type and range checks, and the required ones call
 * them and add only the refusal of a missing value, so a changed rule holds for both. Error codes
 * tell the cases apart: 22023 for missing or wrong type, 22001 for long text, 22003 for a number
 * out of range, 54000 for a long list.
 */
#include "procedures/arguments.hpp"

#include <cctype>
#include <cmath>

#include "http/api_error.hpp"

namespace pradelo::server::procedures {

namespace {

using http::ApiError;

ApiError missing(const char* name) {
    return ApiError(http::Status::bad_request, "22023", std::string("Falta o argumento ") + name + ".");
}

ApiError wrongType(const char* name, const char* what) {
    return ApiError(http::Status::bad_request, "22023", std::string("O argumento ") + name + " precisa ser " + what + ".");
}

// Text of nothing but blanks has no first character to keep and gives an empty string, which
// optionalText then reports as absent.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Checks the shape only: 36 characters, dashes at 8, 13, 18 and 23, hexadecimal digits elsewhere.
// Version and variant digits are not looked at.
bool isUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (text[i] == '-')) return false;
        if (!dash && !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

// Writes a bound for an error message without padding: 0.5 becomes "0.500000" and then "0.5",
// while 200 becomes "200.000000", "200." and then "200". The decimal point stops the erasing, so
// the zeros of 200 itself stay.
std::string shown(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

// The pointer leads into the caller's JSON, which must outlive it. A JSON value that is not an
// object has no members to find, so its arguments all read as absent.
const nlohmann::json* Arguments::find(const char* name) const {
    const auto found = object_.find(name);
    if (found == object_.end() || found->is_null()) return nullptr;
    return &*found;
}

std::optional<std::string> Arguments::optionalText(const char* name, std::size_t maxLength) const {
    const auto* value = find(name);
    if (!value) return std::nullopt;
    if (!value->is_string()) throw wrongType(name, "um texto");
    // Trimming comes before the length check, so surrounding blanks do not count towards
    // maxLength. The size is in UTF-8 bytes: "ã" uses two.
    std::string text = trimmed(value->get<std::string>());
    if (text.size() > maxLength) {
        throw ApiError(http::Status::bad_request, "22001",
                       std::string("O argumento ") + name + " passa de " + std::to_string(maxLength) + " caracteres.");
    }
    if (text.empty()) return std::nullopt;
    return text;
}

std::string Arguments::text(const char* name, std::size_t maxLength) const {
    auto text = optionalText(name, maxLength);
    if (!text) throw missing(name);
    return std::move(*text);
}

std::optional<std::string> Arguments::optionalUuid(const char* name) const {
    auto text = optionalText(name, 36);
    if (!text) return std::nullopt;
    if (!isUuid(*text)) throw wrongType(name, "um identificador (UUID)");
    // Lower-casing gives one spelling per id, so later text comparisons do not depend on how the
    // client typed it.
    for (auto& c : *text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Arguments::uuid(const char* name) const {
    auto id = optionalUuid(name);
    if (!id) throw missing(name);
    return std::move(*id);
}

std::optional<double> Arguments::optionalNumber(const char* name, double minimum, double maximum) const {
    const auto* value = find(name);
    if (!value) return std::nullopt;
    if (!value->is_number()) throw wrongType(name, "um número");
    const double number = value->get<double>();
    // NaN compares false with both bounds and would pass them, hence the separate test for a
    // finite value.
    if (!std::isfinite(number) || number < minimum || number > maximum) {
        throw ApiError(http::Status::bad_request, "22003",
                       std::string("O argumento ") + name + " precisa estar entre " + shown(minimum) + " e " + shown(maximum) + ".");
    }
    return number;
}

double Arguments::number(const char* name, double minimum, double maximum) const {
    const auto number = optionalNumber(name, minimum, maximum);
    if (!number) throw missing(name);
    return *number;
}

std::optional<std::int64_t> Arguments::optionalInteger(const char* name, std::int64_t minimum, std::int64_t maximum) const {
    const auto* value = find(name);
    if (!value) return std::nullopt;
    // The JSON type decides, not the value: 5 is accepted and 5.0 is refused.
    if (!value->is_number_integer()) throw wrongType(name, "um número inteiro");
    const bool negative = value->is_number_unsigned() ? false : value->get<std::int64_t>() < 0;
    // Values above the signed 64-bit range are caught while still unsigned. Read as signed,
    // 18446744073709551615 would turn into -1 and could pass a minimum below zero.
    if (!negative && value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(maximum)) {
        throw ApiError(http::Status::bad_request, "22003",
                       std::string("O argumento ") + name + " precisa estar entre " + std::to_string(minimum) + " e " +
                           std::to_string(maximum) + ".");
    }
    const auto number = value->get<std::int64_t>();
    if (number < minimum || number > maximum) {
        throw ApiError(http::Status::bad_request, "22003",
                       std::string("O argumento ") + name + " precisa estar entre " + std::to_string(minimum) + " e " +
                           std::to_string(maximum) + ".");
    }
    return number;
}

std::int64_t Arguments::integer(const char* name, std::int64_t minimum, std::int64_t maximum) const {
    const auto number = optionalInteger(name, minimum, maximum);
    if (!number) throw missing(name);
    return *number;
}

bool Arguments::flag(const char* name) const {
    const auto* value = find(name);
    if (!value) return false;
    if (!value->is_boolean()) throw wrongType(name, "verdadeiro ou falso");
    return value->get<bool>();
}

std::optional<bool> Arguments::optionalFlag(const char* name) const {
    // Absence must be settled before calling flag, which would turn it into false.
    if (!find(name)) return std::nullopt;
    return flag(name);
}

// Returns a reference into the caller's JSON, not a copy, and leaves the members inside unchecked.
const nlohmann::json& Arguments::object(const char* name) const {
    const auto* value = find(name);
    if (!value) throw missing(name);
    if (!value->is_object()) throw wrongType(name, "um objeto");
    return *value;
}

// An empty list is accepted, and the entries are not checked: the caller has to test the type of
// each one.
const nlohmann::json& Arguments::list(const char* name, std::size_t maxItems) const {
    const auto* value = find(name);
    if (!value) throw missing(name);
    if (!value->is_array()) throw wrongType(name, "uma lista");
    if (value->size() > maxItems) {
        throw ApiError(http::Status::bad_request, "54000",
                       std::string("O argumento ") + name + " passa de " + std::to_string(maxItems) + " itens.");
    }
    return *value;
}

}  // namespace pradelo::server::procedures
