#pragma once
// Calendar helpers of the clinical rules, on top of dates.hpp: plain YYYY-MM-DD dates counted
// as days since 1970-01-01, and explicit instants counted in milliseconds since 1970-01-01T00:00Z.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pradelo::engine::clinical {

// The day number of a valid YYYY-MM-DD calendar date; nothing for any other text.
std::optional<std::int64_t> parseDay(std::string_view text);

std::string formatDay(std::int64_t day);            // YYYY-MM-DD
std::string formatBrazilianDay(std::int64_t day);   // dd/mm/yyyy

// The same day of month the given number of months later, capped at the target month's last day.
std::int64_t addMonths(std::int64_t day, int months);

// 0 = Monday … 6 = Sunday.
int weekdayFromMonday(std::int64_t day);

// An ISO 8601 instant with an explicit zone ("2026-03-01T10:00:00Z", "…+00:00", "… -0300",
// date and time separated by "T" or a blank); nothing for any other text.
std::optional<std::int64_t> parseInstant(std::string_view text);

constexpr std::int64_t millisecondsPerDay = 24LL * 60 * 60 * 1000;

}  // namespace pradelo::engine::clinical
