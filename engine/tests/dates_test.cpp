/*
 * Pins down the calendar arithmetic: strict parsing, moving by days or months, and finding the
 * weekday and the Monday of a week. The tables hold dates as text, so most checks go through
 * parseDate and formatDate as well, and a fault in either shows up across the tests.
 */
#include <gtest/gtest.h>

#include "pradelo/engine/dates.hpp"

using namespace pradelo::engine;

namespace {

// value() throws when the text is not a valid date, so a mistyped table entry fails the test
// instead of being compared.
CalendarDate date(std::string_view text) { return parseDate(text).value(); }

}  // namespace

// Leap years follow the Gregorian rule: 2000 divides by 400 and has a 29 February, 1900 divides by
// 100 alone and has not. Year 0000, missing zero padding and trailing text are refused as well.
TEST(Dates, ParseAcceptsOnlyRealDatesInTheExactForm) {
    struct Case { const char* text; bool valid; };
    const Case cases[] = {
        {"2026-03-01", true},  {"2024-02-29", true},  {"2000-02-29", true},  {"2026-12-31", true},
        {"2026-02-29", false}, {"1900-02-29", false}, {"2026-02-30", false}, {"2026-04-31", false},
        {"2026-13-01", false}, {"2026-00-10", false}, {"2026-01-00", false}, {"2026-3-01", false},
        {"2026-03-01T12:00", false}, {"26-03-01", false}, {"2026/03/01", false}, {"", false},
        {"0000-01-01", false}, {"2026-0a-01", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseDate(c.text);
        EXPECT_EQ(parsed.has_value(), c.valid);
        if (parsed) {
            // Accepted text must come back unchanged, which shows the fields were not swapped or
            // normalised.
            EXPECT_EQ(formatDate(*parsed), c.text);
        }
    }
}

// Each row is checked both ways: adding the days reaches the target, and daysBetween returns the
// same signed count. The 1970 row steps to a date before the Unix epoch.
TEST(Dates, AddsDaysAcrossMonthAndYearEnds) {
    struct Case { const char* from; long long days; const char* to; };
    const Case cases[] = {
        {"2026-03-01", 6, "2026-03-07"},   {"2026-02-28", 1, "2026-03-01"},  {"2024-02-28", 1, "2024-02-29"},
        {"2026-12-31", 1, "2027-01-01"},   {"2026-03-01", -1, "2026-02-28"}, {"2024-03-01", -1, "2024-02-29"},
        {"1970-01-01", -1, "1969-12-31"},  {"2026-01-01", 365, "2027-01-01"}, {"2024-01-01", 366, "2025-01-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(formatDate(addDays(date(c.from), c.days)), c.to);
        EXPECT_EQ(daysBetween(date(c.from), date(c.to)), c.days);
    }
}

// A day that the target month lacks becomes its last day, so 31 January plus 1 month is 28 or 29
// February. The clamp loses the original day, so adding and then subtracting months need not
// return to the start.
TEST(Dates, AddsMonthsClampingToTheMonthEnd) {
    struct Case { const char* from; int months; const char* to; };
    const Case cases[] = {
        {"2026-01-31", 1, "2026-02-28"}, {"2024-01-31", 1, "2024-02-29"}, {"2026-03-31", 1, "2026-04-30"},
        {"2026-11-15", 2, "2027-01-15"}, {"2026-01-15", -1, "2025-12-15"}, {"2024-02-29", 12, "2025-02-28"},
        {"2026-05-10", 0, "2026-05-10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(formatDate(addMonths(date(c.from), c.months)), c.to);
    }
}

// Sunday closes the week: 2026-03-01 goes back six days to 2026-02-23, while a Monday maps to
// itself. The dates around 1970 check that the weekday holds on both sides of the epoch.
TEST(Dates, WeeksRunFromMonday) {
    struct Case { const char* day; Weekday weekday; const char* monday; };
    const Case cases[] = {
        {"1970-01-01", Weekday::Thursday, "1969-12-29"}, {"2026-03-01", Weekday::Sunday, "2026-02-23"},
        {"2026-03-02", Weekday::Monday, "2026-03-02"},   {"2024-02-29", Weekday::Thursday, "2024-02-26"},
        {"1969-12-31", Weekday::Wednesday, "1969-12-29"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(dayOfWeek(date(c.day)), c.weekday);
        EXPECT_EQ(formatDate(startOfWeek(date(c.day))), c.monday);
    }
}
