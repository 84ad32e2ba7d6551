#pragma once
// Calendar dates without time of day or zone: the YYYY-MM-DD values the clinic records
// carry. Proleptic Gregorian calendar; every operation is exact (month ends, leap days).
#include <optional>
#include <string>
#include <string_view>

namespace pradelo::engine {

struct CalendarDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..days in month

    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
    friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};

enum class Weekday { Monday = 0, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };

bool isLeapYear(int year);

// 28..31; 0 for a month outside 1..12.
int daysInMonth(int year, int month);

// True for a real calendar date (year 1..9999).
bool isValidDate(int year, int month, int day);

// Reads exactly "YYYY-MM-DD" (four, two and two digits) naming a real date; none otherwise
// ("2026-02-30", "2026-3-01", "2026-03-01T12:00" are none).
std::optional<CalendarDate> parseDate(std::string_view text);

// "YYYY-MM-DD".
std::string formatDate(const CalendarDate& date);

// Days since 1970-01-01 (negative before it), and back.
long long daysSinceEpoch(const CalendarDate& date);
CalendarDate dateFromDaysSinceEpoch(long long days);

CalendarDate addDays(const CalendarDate& date, long long days);

// Adds whole months; a day past the end of the target month is clamped to its last day
// (2026-01-31 + 1 month = 2026-02-28).
CalendarDate addMonths(const CalendarDate& date, int months);

// to − from in days (negative when to is earlier).
long long daysBetween(const CalendarDate& from, const CalendarDate& to);

Weekday dayOfWeek(const CalendarDate& date);

// The Monday of the week (weeks run Monday to Sunday) that holds the date.
CalendarDate startOfWeek(const CalendarDate& date);

}  // namespace pradelo::engine
