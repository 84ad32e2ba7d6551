/*
 * Turns request text and JSON into the values that SQL receives. bodyValue picks a checker by the
 * column's declared type and throws when the value does not fit; strings sent for integer, numeric
 * and boolean columns go on to filterValue, so both entry points read them alike. filterValue is
 * the looser one: it refuses malformed numbers and booleans, rewrites timestamps to UTC and passes
 * the other types on as text. The small parsers underneath do not throw: they answer nullopt or
 * hand the text back, and their callers choose the error. No state is kept between calls.
 */
#include "rest/column_values.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cmath>
#include <cstdlib>

#include "db/clock.hpp"
#include "rest/rest_error.hpp"

namespace pradelo::server::rest {

namespace {

// Only builds the error; the throw stays with the caller, as for the two date error builders
// below.
ApiError invalidInput(std::string_view type, std::string_view text) {
    return ApiError(http::Status::bad_request, "22P02",
                     "invalid input syntax for type " + std::string(type) + ": \"" + std::string(text) + "\"");
}

// Reads a whole decimal text as a 64-bit integer. from_chars does not accept a leading plus, so it
// is cut off first.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The end pointer must reach the end of the text, so "12a" is refused rather than read as 12;
    // a value beyond 64 bits sets ec and is refused as well.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Takes a std::string because strtod needs the terminating zero. strtod by itself would accept
// hex, nan and inf, hence the letter test before it.
std::optional<double> parseNumber(const std::string& text) {
    if (text.empty() || text.find_first_of("xXnN") != std::string::npos) return std::nullopt;  // no hex, nan, inf
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

// Ten spellings count, in any mix of ASCII case: "Yes" gives 1, "OFF" gives 0, and "2" or an empty
// text gives nullopt.
std::optional<std::int64_t> parseBoolean(std::string_view text) {
    std::string lower;
    for (const char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "true" || lower == "t" || lower == "yes" || lower == "on" || lower == "1") return 1;
    if (lower == "false" || lower == "f" || lower == "no" || lower == "off" || lower == "0") return 0;
    return std::nullopt;
}

// Checks the length before it touches a character, so callers may ask about positions past the end
// and simply get false.
bool digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return false;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// Has no checks of its own: call it only after digitsAt has accepted the same range, otherwise it
// reads past the end or computes with non-digits.
int number(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int year, int month, int day) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end of the year.
    year -= month <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 to round down: January
    // of year 0 becomes year -1, which is era -1 and year 399 of that era.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // March is month 0 here, and the 153/5 formula yields the days before each month. For
    // 2024-01-05 the month index is 10: (1530 + 2) / 5 = 306, plus 5 - 1 gives day 310.
    const unsigned dayOfYear = (153 * static_cast<unsigned>(month + (month > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(day) - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // 2024-01-05 is era 5, year 23, day 310: 730485 + 8710 - 719468 = 19727.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}


// For text of the right shape that names a day which does not exist; text of the wrong shape gets
// 22007 from invalidDateTime instead.
ApiError outOfRange(std::string_view text) {
    return ApiError(http::Status::bad_request, "22008", "date/time field value out of range: \"" + std::string(text) + "\"");
}

ApiError invalidDateTime(std::string_view type, std::string_view text) {
    return ApiError(http::Status::bad_request, "22007",
                     "invalid input syntax for type " + std::string(type) + ": \"" + std::string(text) + "\"");
}

// Knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
bool realDate(int year, int month, int day) {
    return std::chrono::year_month_day{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                       std::chrono::day(static_cast<unsigned>(day))}
        .ok();
}

// YYYY-MM-DD, optionally followed by a time ("2024-01-05T10:00:00Z" is the 5th, as written).
db::Value checkedDate(std::string_view text) {
    // The size test must stay first, since the direct reads of text[4] and text[7] rely on it.
    const bool shaped = text.size() >= 10 && digitsAt(text, 0, 4) && text[4] == '-' && digitsAt(text, 5, 2) && text[7] == '-' &&
                        digitsAt(text, 8, 2) && (text.size() == 10 || text[10] == 'T' || text[10] == ' ');
    if (!shaped) throw invalidDateTime("date", text);
    const int month = number(text, 5, 2);
    const int day = number(text, 8, 2);
    if (month < 1 || month > 12 || !realDate(number(text, 0, 4), month, day)) throw outOfRange(text);
    if (text.size() > 10 && normalizedTimestamp(text) == text) throw invalidDateTime("date", text);
    // Cuts the date out as written and applies no offset: "2024-01-05T23:00:00-03:00" stays
    // 2024-01-05, although in UTC it is already the 6th.
    return std::string(text.substr(0, 10));
}

db::Value checkedTimestamp(std::string_view text) {
    constexpr std::string_view type = "timestamp with time zone";
    // A plain date is that day's midnight in UTC.
    if (text.size() == 10) {
        // checkedDate settles shape and calendar for the ten-character form, and its errors pass
        // through to the caller.
        const auto date = checkedDate(text);
        return normalizedTimestamp(std::get<std::string>(date) + "T00:00:00Z");
    }
    if (text.size() < 16 || !digitsAt(text, 0, 4) || text[4] != '-' || !digitsAt(text, 5, 2) || text[7] != '-' || !digitsAt(text, 8, 2)) {
        throw invalidDateTime(type, text);
    }
    const int month = number(text, 5, 2);
    // Must run before normalizedTimestamp, which accepts days up to 31 in every month and would
    // roll 2024-02-30 over to March 1 without a word.
    if (month < 1 || month > 12 || !realDate(number(text, 0, 4), month, number(text, 8, 2))) throw outOfRange(text);
    std::string normalized = normalizedTimestamp(text);
    // The normal form always ends in Z; text that comes back unchanged did not parse.
    if (normalized == text && !(text.size() == 24 && text.back() == 'Z' && text[10] == 'T' && text[19] == '.')) {
        throw invalidDateTime(type, text);
    }
    return normalized;
}

// An empty text counts as hexadecimal, so the caller has to fix the lengths; checkedUuid does so
// with its size and dash tests.
bool hexDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); });
}

// The canonical 8-4-4-4-12 form, in lower case as it is stored and compared.
db::Value checkedUuid(std::string_view text) {
    // Only length, dashes and hex digits are tested; the version and variant digits may hold any
    // value. The size test comes first because substr and the index reads depend on it.
    const bool shaped = text.size() == 36 && text[8] == '-' && text[13] == '-' && text[18] == '-' && text[23] == '-' &&
                        hexDigits(text.substr(0, 8)) && hexDigits(text.substr(9, 4)) && hexDigits(text.substr(14, 4)) &&
                        hexDigits(text.substr(19, 4)) && hexDigits(text.substr(24));
    if (!shaped) throw invalidInput("uuid", text);
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// A JSON number for an integer column: whole numbers only (4.0 is 4; 4.5 is refused).
db::Value checkedInteger(const nlohmann::json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) throw invalidInput("bigint", value.dump());
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    }
    const double number = value.get<double>();
    // The bound lies just under 2^63 (about 9.223e18), so the cast below cannot overflow, which
    // would be undefined behaviour.
    if (std::trunc(number) != number || std::fabs(number) > 9.2e18) throw invalidInput("integer", value.dump());
    return static_cast<std::int64_t>(number);
}

}  // namespace

// Reads the text from left to right with `at` as the next unread position, and returns the input
// itself as soon as something does not fit. For "2024-01-05T10:00:00-03:00" the offset is -180
// minutes, and the result is 2024-01-05T13:00:00.000Z.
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
    // The first position after HH:MM; seconds are optional, so an offset may already stand here,
    // as in "2024-01-05T10:00Z".
    std::size_t at = 16;
    int second = 0;
    int millisecond = 0;
    if (at < text.size() && text[at] == ':') {
        if (!digitsAt(text, at + 1, 2)) return std::string(text);
        second = number(text, at + 1, 2);
        at += 3;
        if (at < text.size() && text[at] == '.') {
            ++at;
            // The digits weigh 100, 10 and 1, then 0: ".5" gives 500 ms, while ".123456" gives 123
            // with the remaining digits consumed but not counted.
            int scale = 100;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                millisecond += (text[at] - '0') * scale;
                scale /= 10;
                ++at;
            }
        }
    }
    // 60 is let through for leap seconds; the sum below carries it into the next minute, so
    // 23:59:60 becomes midnight of the following day.
    if (second > 60) return std::string(text);
    // Stays 0 when the text ends without an offset, so a time without a zone is taken as UTC.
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
            // The sign is applied after the minutes are added, so it covers both parts: "-03:30"
            // is -210, not -150.
            if (sign == '-') offsetMinutes = -offsetMinutes;
        }
    }
    // Unread characters mean the text was not a plain timestamp, so nothing of it is converted.
    if (at != text.size()) return std::string(text);
    const std::int64_t days = daysFromCivil(number(text, 0, 4), month, day);
    // Local time is UTC plus the offset, so the offset is subtracted. `days` is 64-bit, which
    // keeps the product from overflowing an int.
    const std::int64_t ms = ((days * 24 + hour) * 60 + minute - offsetMinutes) * 60000 + second * 1000 + millisecond;
    return db::stampText(ms);
}


std::string newUuid() {
    std::array<unsigned char, 16> bytes{};
    std::size_t filled = 0;
    // getrandom may deliver fewer bytes than asked, or -1 when interrupted; only delivered bytes
    // are counted, and the loop asks for the rest.
    while (filled < bytes.size()) {
        const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got > 0) filled += static_cast<std::size_t>(got);
    }
    // The high half of byte 6 becomes the version, 4. In byte 8 the top two bits become 10, so
    // that group starts with 8, 9, a or b.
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
            // Integers are tried first because a double is exact only up to 2^53; a larger whole
            // number would otherwise lose its last digits.
            if (const auto value = parseInteger(text)) return *value;
            if (const auto value = parseNumber(text)) return *value;
            throw invalidInput("numeric", text);
        }
        case ColumnType::boolean: {
            if (const auto value = parseBoolean(text)) return *value;
            throw invalidInput("boolean", text);
        }
        // Does not throw: text that cannot be read as a time goes into the comparison as it came.
        case ColumnType::timestamp: return normalizedTimestamp(text);
        case ColumnType::text:
        case ColumnType::uuid:
        case ColumnType::date:
        case ColumnType::json: return text;
    }
    return text;
}

// Every value is checked against its column's declared type before it reaches SQL, with the
// codes and texts PostgreSQL answers, so both databases refuse the same things.
db::Value bodyValue(const Column& column, const nlohmann::json& value) {
    // Comes before the type checks, so null is accepted for every type; a json column then holds
    // SQL NULL, not the text null.
    if (value.is_null()) return nullptr;
    // dump keeps a string's quotes, so the stored text is itself valid JSON.
    if (column.type == ColumnType::json) return value.dump();
    switch (column.type) {
        case ColumnType::integer:
            if (value.is_number()) return checkedInteger(value);
            if (value.is_string()) return filterValue(column, value.get<std::string>());
            throw invalidInput("integer", value.dump());
        case ColumnType::numeric:
            if (value.is_number_integer() || value.is_number_unsigned()) return checkedInteger(value);
            if (value.is_number_float()) return value.get<double>();
            if (value.is_string()) return filterValue(column, value.get<std::string>());
            throw invalidInput("numeric", value.dump());
        case ColumnType::boolean:
            if (value.is_boolean()) return std::int64_t{value.get<bool>() ? 1 : 0};
            // The numbers 0 and 1 pass as flags; 2 falls through to the error.
            if (value.is_number() && (value == 0 || value == 1)) return std::int64_t{value == 1 ? 1 : 0};
            if (value.is_string()) return filterValue(column, value.get<std::string>());
            throw invalidInput("boolean", value.dump());
        case ColumnType::date:
            if (value.is_string()) return checkedDate(value.get_ref<const std::string&>());
            throw invalidDateTime("date", value.dump());
        case ColumnType::timestamp:
            if (value.is_string()) return checkedTimestamp(value.get_ref<const std::string&>());
            throw invalidDateTime("timestamp with time zone", value.dump());
        case ColumnType::uuid:
            if (value.is_string()) return checkedUuid(value.get_ref<const std::string&>());
            throw invalidInput("uuid", value.dump());
        case ColumnType::text:
        // json has already returned above; the case is listed only to complete the switch.
        case ColumnType::json: break;
    }
    // Text columns keep strings as sent; a number, flag, object or list keeps its JSON text.
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

}  // namespace pradelo::server::rest
