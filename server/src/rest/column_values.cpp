#include "rest/column_values.hpp"

#include <sys/random.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "rest/rest_error.hpp"

namespace pradelo::server::rest {

namespace {

RestError invalidInput(std::string_view type, std::string_view text) {
    return RestError(http::Status::bad_request, "22P02",
                     "invalid input syntax for type " + std::string(type) + ": \"" + std::string(text) + "\"");
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<double> parseNumber(const std::string& text) {
    if (text.empty() || text.find_first_of("xXnN") != std::string::npos) return std::nullopt;  // no hex, nan, inf
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseBoolean(std::string_view text) {
    std::string lower;
    for (const char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "true" || lower == "t" || lower == "yes" || lower == "on" || lower == "1") return 1;
    if (lower == "false" || lower == "f" || lower == "no" || lower == "off" || lower == "0") return 0;
    return std::nullopt;
}

bool digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return false;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

int number(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int year, int month, int day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * static_cast<unsigned>(month + (month > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(day) - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

std::string formatUtc(std::int64_t milliseconds) {
    const auto time = std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(milliseconds));
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(time - day);
    std::array<char, 40> out{};
    std::snprintf(out.data(), out.size(), "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return out.data();
}

}  // namespace

std::string normalizedTimestamp(std::string_view text) {
    // YYYY-MM-DD[T ]HH:MM[:SS[.fff…]][Z|±HH[:MM]]
    if (!digitsAt(text, 0, 4) || text.size() < 16 || text[4] != '-' || !digitsAt(text, 5, 2) || text[7] != '-' ||
        !digitsAt(text, 8, 2) || (text[10] != 'T' && text[10] != ' ') || !digitsAt(text, 11, 2) || text[13] != ':' ||
        !digitsAt(text, 14, 2)) {
        return std::string(text);
    }
    const int month = number(text, 5, 2);
    const int day = number(text, 8, 2);
    const int hour = number(text, 11, 2);
    const int minute = number(text, 14, 2);
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) return std::string(text);
    std::size_t at = 16;
    int second = 0;
    int millisecond = 0;
    if (at < text.size() && text[at] == ':') {
        if (!digitsAt(text, at + 1, 2)) return std::string(text);
        second = number(text, at + 1, 2);
        at += 3;
        if (at < text.size() && text[at] == '.') {
            ++at;
            int scale = 100;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                millisecond += (text[at] - '0') * scale;
                scale /= 10;
                ++at;
            }
        }
    }
    if (second > 60) return std::string(text);
    int offsetMinutes = 0;
    if (at < text.size()) {
        const char sign = text[at];
        if (sign == 'Z' || sign == 'z') {
            ++at;
        } else if ((sign == '+' || sign == '-') && digitsAt(text, at + 1, 2)) {
            offsetMinutes = number(text, at + 1, 2) * 60;
            at += 3;
            if (at < text.size() && text[at] == ':') ++at;
            if (digitsAt(text, at, 2)) {
                offsetMinutes += number(text, at, 2);
                at += 2;
            }
            if (sign == '-') offsetMinutes = -offsetMinutes;
        }
    }
    if (at != text.size()) return std::string(text);
    const std::int64_t days = daysFromCivil(number(text, 0, 4), month, day);
    const std::int64_t ms = ((days * 24 + hour) * 60 + minute - offsetMinutes) * 60000 + second * 1000 + millisecond;
    return formatUtc(ms);
}

std::string nowTimestamp() {
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    return formatUtc(now.time_since_epoch().count());
}

std::string newUuid() {
    std::array<unsigned char, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got > 0) filled += static_cast<std::size_t>(got);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0f];
    }
    return out;
}

db::Value filterValue(const Column& column, const std::string& text) {
    switch (column.type) {
        case ColumnType::integer: {
            if (const auto value = parseInteger(text)) return *value;
            throw invalidInput("integer", text);
        }
        case ColumnType::numeric: {
            if (const auto value = parseInteger(text)) return *value;
            if (const auto value = parseNumber(text)) return *value;
            throw invalidInput("numeric", text);
        }
        case ColumnType::boolean: {
            if (const auto value = parseBoolean(text)) return *value;
            throw invalidInput("boolean", text);
        }
        case ColumnType::timestamp: return normalizedTimestamp(text);
        case ColumnType::text:
        case ColumnType::uuid:
        case ColumnType::date:
        case ColumnType::json: return text;
    }
    return text;
}

db::Value bodyValue(const Column& column, const nlohmann::json& value) {
    if (value.is_null()) return nullptr;
    if (column.type == ColumnType::json) return value.dump();
    if (value.is_boolean()) return std::int64_t{value.get<bool>() ? 1 : 0};
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(INT64_MAX)) return static_cast<double>(number);
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) return value.get<double>();
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        switch (column.type) {
            case ColumnType::integer:
            case ColumnType::numeric:
            case ColumnType::boolean: return filterValue(column, text);
            case ColumnType::timestamp: return normalizedTimestamp(text);
            default: return text;
        }
    }
    // An object or a list for a column that is not JSON: keep its JSON text, as a
    // text column would receive it.
    return value.dump();
}

}  // namespace pradelo::server::rest
