// Calendar arithmetic on day numbers (civil-from-days / days-from-civil).
#include "pradelo/engine/dates.hpp"

#include <cstdio>

namespace pradelo::engine {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// An out-of-range month yields 0, so no day can be valid in it.
int daysInMonth(int year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && isLeapYear(year)) return 29;
    return lengths[month - 1];
}

bool isValidDate(int year, int month, int day) {
    if (year < 1 || year > 9999) return false;
    if (month < 1 || month > 12) return false;
    return day >= 1 && day <= daysInMonth(year, month);
}

namespace {

// Does no bounds check: from + count must lie within text. Signs and spaces fail, since only 0 to
// 9 pass.
std::optional<int> digitsAt(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<CalendarDate> parseDate(std::string_view text) {
    // The length test comes first, which makes indexes 4 and 7 valid to read.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    if (!year || !month || !day) return std::nullopt;
    if (!isValidDate(*year, *month, *day)) return std::nullopt;
    return CalendarDate{*year, *month, *day};
}

std::string formatDate(const CalendarDate& date) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buffer;
}

long long daysSinceEpoch(const CalendarDate& date) {
    // Years are counted from March, so a leap day falls at the end and January and February belong
    // to the year before.
    const long long y = date.month <= 2 ? date.year - 1 : date.year;
    // Subtracting 399 turns truncation into floor division: year -1 gives era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    const long long m = date.month;
    // March becomes month 0, and each run of five months spans 153 days. 1970-01-01 gives day 306
    // of year 1969, and the final result is 0.
    const long long dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate dateFromDaysSinceEpoch(long long days) {
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    // The corrections take out leap days before dividing by 365. Day 1460, a 29 February, gives
    // 1459 / 365 = 3; uncorrected it would spill into year 4.
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February go back to the calendar year that follows their March-based year.
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return CalendarDate{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

CalendarDate addDays(const CalendarDate& date, long long days) {
    return dateFromDaysSinceEpoch(daysSinceEpoch(date) + days);
}

CalendarDate addMonths(const CalendarDate& date, int months) {
    const long long index = static_cast<long long>(date.year) * 12 + (date.month - 1) + months;
    const long long year = index >= 0 ? index / 12 : (index - 11) / 12;
    const int month = static_cast<int>(index - year * 12) + 1;
    // Month lengths differ, so the day is clamped: 2024-01-31 plus one month is 2024-02-29. Going
    // back a month then gives 2024-01-29, not the start.
    const int lastDay = daysInMonth(static_cast<int>(year), month);
    return CalendarDate{static_cast<int>(year), month, date.day > lastDay ? lastDay : date.day};
}

long long daysBetween(const CalendarDate& from, const CalendarDate& to) {
    return daysSinceEpoch(to) - daysSinceEpoch(from);
}

Weekday dayOfWeek(const CalendarDate& date) {
    // 1970-01-01 was a Thursday (index 3 counting from Monday).
    const long long days = daysSinceEpoch(date) + 3;
    // The double modulo keeps dates before 1970 in 0 to 6: 1969-12-28 has days -1, which becomes
    // 6, Sunday.
    const long long index = ((days % 7) + 7) % 7;
    return static_cast<Weekday>(index);
}

// Monday has index 0, so a Monday returns itself.
CalendarDate startOfWeek(const CalendarDate& date) {
    return addDays(date, -static_cast<long long>(dayOfWeek(date)));
}

}  // namespace pradelo::engine
