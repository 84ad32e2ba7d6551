/*
 * Converts between text, day numbers and millisecond instants, so that callers can compare and
 * subtract dates as plain integers. The day functions go through the calendar type of dates.hpp on
 * each call and keep no state. The instant parser walks its text from left to right, takes the
 * date through the day parser and the fixed-width numbers through digitsAt, and yields nothing as
 * soon as a part does not fit.
 */
#include "clinical_dates.hpp"

#include <cstdio>

#include "pradelo/engine/dates.hpp"

namespace pradelo::engine::clinical {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads count digits at position; nothing when any is not a digit.
std::optional<int> digitsAt(std::string_view text, std::size_t position, std::size_t count) {
    // Checked before any indexing, so a caller may ask past the end of a short text and gets
    // nothing.
    if (position + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = position; i < position + count; ++i) {
        if (!isDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::optional<std::int64_t> parseDay(std::string_view text) {
    const auto date = parseDate(text);
    if (!date) return std::nullopt;
    return daysSinceEpoch(*date);
}

std::string formatDay(std::int64_t day) { return formatDate(dateFromDaysSinceEpoch(day)); }

std::string formatBrazilianDay(std::int64_t day) {
    const auto date = dateFromDaysSinceEpoch(day);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.day, date.month, date.year);
    return text;
}

std::int64_t addMonths(std::int64_t day, int months) {
    return daysSinceEpoch(engine::addMonths(dateFromDaysSinceEpoch(day), months));
}

int weekdayFromMonday(std::int64_t day) { return static_cast<int>(dayOfWeek(dateFromDaysSinceEpoch(day))); }

std::optional<std::int64_t> parseInstant(std::string_view text) {
    // Sixteen characters hold the date, the separator and hh:mm, which keeps the fixed indexes 10
    // and 13 below in range.
    if (text.size() < 16) return std::nullopt;
    const auto day = parseDay(text.substr(0, 10));
    if (!day || (text[10] != 'T' && text[10] != ' ')) return std::nullopt;
    const auto hour = digitsAt(text, 11, 2);
    const auto minute = digitsAt(text, 14, 2);
    if (!hour || !minute || text[13] != ':' || *hour > 23 || *minute > 59) return std::nullopt;
    std::size_t position = 16;
    int second = 0;
    int millisecond = 0;
    if (position < text.size() && text[position] == ':') {
        const auto seconds = digitsAt(text, position + 1, 2);
        if (!seconds || *seconds > 59) return std::nullopt;
        second = *seconds;
        position += 3;
        if (position < text.size() && text[position] == '.') {
            ++position;
            int scale = 100;
            const std::size_t start = position;
            while (position < text.size() && isDigit(text[position])) {
                // The scale runs 100, 10, 1 and then 0, so ".5" gives 500 ms and ".1239" gives
                // 123: digits after the third are consumed but add nothing.
                millisecond += (text[position] - '0') * scale;
                scale /= 10;
                ++position;
            }
            if (position == start) return std::nullopt;
        }
    }
    // A time without a zone names no single instant. The check also guarantees that zone[0]
    // exists.
    if (position >= text.size()) return std::nullopt;
    int offsetMinutes = 0;
    const std::string_view zone = text.substr(position);
    if (zone == "Z" || zone == "z") {
        offsetMinutes = 0;
    } else if (zone[0] == '+' || zone[0] == '-') {
        const auto zoneHours = digitsAt(zone, 1, 2);
        if (!zoneHours) return std::nullopt;
        int zoneMinutes = 0;
        // The length tells the forms apart: 6 for +hh:mm, 5 for +hhmm, 3 for +hh.
        if (zone.size() == 6 && zone[3] == ':') {
            const auto value = digitsAt(zone, 4, 2);
            if (!value) return std::nullopt;
            zoneMinutes = *value;
        } else if (zone.size() == 5) {
            const auto value = digitsAt(zone, 3, 2);
            if (!value) return std::nullopt;
            zoneMinutes = *value;
        } else if (zone.size() != 3) {
            return std::nullopt;
        }
        if (*zoneHours > 23 || zoneMinutes > 59) return std::nullopt;
        offsetMinutes = (zone[0] == '-' ? -1 : 1) * (*zoneHours * 60 + zoneMinutes);
    } else {
        return std::nullopt;
    }
    // The offset is subtracted to reach UTC: 10:00 at -0300 gives 600 - (-180) = 780 minutes,
    // which is 13:00Z.
    const std::int64_t minutes = *day * 24 * 60 + *hour * 60 + *minute - offsetMinutes;
    return minutes * 60000 + second * 1000 + millisecond;
}

}  // namespace pradelo::engine::clinical
