/*
 * Tests time zone lookup by name, the local calendar day of a timestamp, and the conversion of
 * timestamps to seconds since 1970. The day cases sit close to local midnight, where a wrong
 * offset would tend to give the neighbouring date.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "db/time_zone.hpp"

using pradelo::server::db::parseStamp;
using pradelo::server::db::TimeZone;

namespace {

TEST(TimeZone, LocalDayOfAnInstantFollowsTheZoneAndItsClockChanges) {
    struct Case {
        const char* zone;
        const char* stamp;
        const char* day;
    };
    // The offset in a stamp fixes the instant, and the zone then decides the day. In Tokyo, at
    // +09, 15:00Z is exactly 00:00 on the 11th. In the last case 23:30-03:00 is already 02:30Z on
    // the 11th, yet the local day stays the 10th.
    const Case cases[] = {
        {"America/Sao_Paulo", "2027-01-11T02:30:00.000Z", "2027-01-10"},  // 23:30 local is still the 10th
        {"America/Sao_Paulo", "2027-01-11T03:00:00.000Z", "2027-01-11"},
        // 4 November 2018: clocks went from 00:00 to 01:00 (-03 to -02), so the day began at 03:00Z.
        {"America/Sao_Paulo", "2018-11-04T02:59:59.000Z", "2018-11-03"},
        {"America/Sao_Paulo", "2018-11-04T03:00:00.000Z", "2018-11-04"},
        {"America/Sao_Paulo", "2019-01-01T01:30:00Z", "2018-12-31"},  // -02 in that summer
        {"America/Manaus", "2027-01-11T03:30:00-00:00", "2027-01-10"},
        {"Asia/Tokyo", "2027-01-10T15:00:00Z", "2027-01-11"},
        {"UTC", "2027-01-10T23:59:59.999Z", "2027-01-10"},
        {"America/New_York", "2040-07-01T03:30:00Z", "2040-06-30"},  // daylight time past the listed years
        {"America/Sao_Paulo", "2027-01-10T23:30:00-03:00", "2027-01-10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.stamp);
        const auto zone = TimeZone::find(c.zone);
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->localDayOfStamp(c.stamp), c.day);
    }
}

TEST(TimeZone, OnlyNamesOfTheZoneFolderAreLookedUp) {
    // Empty, absolute, parent-relative, doubled-slash, unknown, spaced and trailing-slash names
    // must all yield null.
    for (const char* name : {"", "/etc/passwd", "../../etc/passwd", "America/../../etc/passwd", "America//Sao_Paulo",
                             "Nowhere/City", "America/Sao Paulo", "America/"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TimeZone::find(name), nullptr);
    }
    EXPECT_EQ(TimeZone::find("America"), nullptr);  // a folder of zones is no zone
}

TEST(TimeZone, StampsNeedAZone) {
    std::int64_t seconds = 0;
    EXPECT_TRUE(parseStamp("1970-01-02T00:00:00Z", seconds));
    EXPECT_EQ(seconds, 86400);
    EXPECT_TRUE(parseStamp("1970-01-01T00:00:00+01:00", seconds));
    // Midnight at +01:00 is 23:00 UTC on the day before, so the offset is subtracted and the
    // result is negative.
    EXPECT_EQ(seconds, -3600);
    for (const char* text : {"2027-01-10", "2027-01-10T10:00:00", "2027-13-01T00:00:00Z", "x"}) EXPECT_FALSE(parseStamp(text, seconds)) << text;
}

}  // namespace
