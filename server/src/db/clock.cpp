/*
 * Splits a UTC time into calendar day and time of day and prints both at fixed widths; the other
 * two functions convert their input to milliseconds and go through the same formatter.
 */
#include "db/clock.hpp"

#include <array>
#include <cstdio>

namespace pradelo::server::db {

std::string stampText(Milliseconds time) {
    // floor rounds down even before 1970, so -1 ms gives the previous day at 23:59:59.999 instead
    // of a negative time.
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(time - day);
    std::array<char, 40> out{};
    std::snprintf(out.data(), out.size(), "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()),
                  static_cast<int>(clock.subseconds().count()));
    return out.data();
}

std::string stampText(std::int64_t unixMilliseconds) { return stampText(Milliseconds(std::chrono::milliseconds(unixMilliseconds))); }

std::string nowText() { return stampText(std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now())); }

}  // namespace pradelo::server::db
