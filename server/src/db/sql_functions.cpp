#include "db/sql_functions.hpp"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "db/clock.hpp"

namespace pradelo::server::db {

namespace {

// json_number(x): a stored value as JSON text, numbers in their shortest form that reads back
// to the same double (SQLite's own json_quote keeps 15 digits, so a value read and saved back
// would change). Not finite: null, as JSON has no such number.
void jsonNumber(sqlite3_context* context, int, sqlite3_value** arguments) {
    sqlite3_value* value = arguments[0];
    switch (sqlite3_value_type(value)) {
        case SQLITE_NULL: sqlite3_result_text(context, "null", 4, SQLITE_STATIC); return;
        case SQLITE_INTEGER: {
            const std::string text = std::to_string(sqlite3_value_int64(value));
            sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            return;
        }
        case SQLITE_FLOAT: {
            const double number = sqlite3_value_double(value);
            if (!std::isfinite(number)) {
                sqlite3_result_text(context, "null", 4, SQLITE_STATIC);
                return;
            }
            std::array<char, 32> text{};
            const auto written = std::to_chars(text.data(), text.data() + text.size(), number);
            sqlite3_result_text(context, text.data(), static_cast<int>(written.ptr - text.data()), SQLITE_TRANSIENT);
            return;
        }
        default: {
            // Text in a number column (written before values were checked): quoted as it is.
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            const std::string quoted =
                nlohmann::json(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(value))))
                    .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            sqlite3_result_text(context, quoted.data(), static_cast<int>(quoted.size()), SQLITE_TRANSIENT);
        }
    }
}


// "YYYY-MM-DDTHH:MM:SS.fffZ", the one form the server stores times in.
std::optional<Milliseconds> parseStamp(std::string_view text) {
    if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
        text[19] != '.' || text[23] != 'Z') {
        return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t count) -> std::optional<int> {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + count, value);
        if (error != std::errc() || end != text.data() + at + count) return std::nullopt;
        return value;
    };
    const auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const auto hour = number(11, 2), minute = number(14, 2), second = number(17, 2), millisecond = number(20, 3);
    if (!year || !month || !day || !hour || !minute || !second || !millisecond) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) + std::chrono::seconds(*second) +
           std::chrono::milliseconds(*millisecond);
}


std::string_view textArgument(sqlite3_value* value) {
    if (sqlite3_value_type(value) != SQLITE_TEXT) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return {text, static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

// next_stamp(previous, now): now, or one millisecond past the row's previous stamp when now is
// not later. Two quick writes of a row never share a stamp, so "changed since" is always seen.
void nextStamp(sqlite3_context* context, int, sqlite3_value** arguments) {
    const auto previous = parseStamp(textArgument(arguments[0]));
    const auto now = parseStamp(textArgument(arguments[1]));
    if (!now) {
        sqlite3_result_value(context, arguments[1]);
        return;
    }
    const std::string text = stampText(previous && *previous >= *now ? *previous + std::chrono::milliseconds(1) : *now);
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

void addSqlFunctions(sqlite3* connection) {
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(connection, "json_number", 1, flags, nullptr, jsonNumber, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(connection, "next_stamp", 2, flags, nullptr, nextStamp, nullptr, nullptr, nullptr);
}

}  // namespace pradelo::server::db
