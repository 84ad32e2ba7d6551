#pragma once
// Clinic time zones by their IANA names, read from the system's zone data (TZif files under
// /usr/share/zoneinfo): "today" and "the day of an instant" as a clinic sees them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pradelo::server::db {

class TimeZone {
public:
    // The zone of that name, or nullptr when the name is not a zone the system knows (a name is
    // only ever looked up inside the zone folder: no absolute paths, no "..").
    static std::shared_ptr<const TimeZone> find(std::string_view name);

    const std::string& name() const { return name_; }
    // Offset from UTC, in seconds, at the instant (seconds since the epoch).
    std::int64_t offsetAt(std::int64_t unixSeconds) const;
    // The local calendar day "YYYY-MM-DD" of an instant.
    std::string localDay(std::int64_t unixSeconds) const;
    // The local day of a stored timestamp (db::stampText form, or any ISO instant with a zone);
    // empty when the text is not one.
    std::string localDayOfStamp(std::string_view stamp) const;
    std::string today() const;

private:
    struct Transition {
        std::int64_t at;
        std::int32_t offset;
    };
    std::string name_;
    std::vector<Transition> transitions_;  // ascending
    std::int32_t initialOffset_ = 0;       // before the first transition
    bool fixedAfterLast_ = false;          // the rule after the last transition has no daylight time
    std::int32_t offsetAfterLast_ = 0;

    friend std::shared_ptr<const TimeZone> parseTimeZone(std::string name, std::string_view data);
};

// Exposed for tests: a zone from the bytes of a TZif file; nullptr when they are not one.
std::shared_ptr<const TimeZone> parseTimeZone(std::string name, std::string_view data);

// Seconds since the epoch of an ISO instant with a zone ("2027-01-10T23:30:00.000Z",
// "…-03:00"); false when the text is not one.
bool parseStamp(std::string_view stamp, std::int64_t& unixSeconds);

}  // namespace pradelo::server::db
