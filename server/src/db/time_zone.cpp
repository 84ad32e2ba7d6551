/*
 * Turns instants into local calendar days using the system's compiled zone files. A name is
 * checked, its file parsed once into a sorted list of offset changes plus an optional fixed offset
 * for later times, and the result kept in a cache shared by the process under a mutex. Day lookups
 * then add the offset in force to the UTC seconds, divide down to whole days and format the date.
 * Stamps in text form are first parsed to UTC seconds.
 */
#include "db/time_zone.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace pradelo::server::db {

namespace {

constexpr const char* zoneFolder = "/usr/share/zoneinfo/";

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so a leap day falls at the end of its year and month lengths
    // follow one formula. For 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::string civilText(std::int64_t days) {
    days += 719468;
    // Rounds the era down for negative day numbers too; plain division would round toward zero and
    // make doe negative.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    return text;
}

// Plain division rounds toward zero, which would put the second before 1970 on the wrong day:
// floorDiv(-1, 86400) is -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Zone names as the zone folder spells them: letters, digits and "/_-+", no empty or dot parts.
bool plausibleName(std::string_view name) {
    // The name is appended to a folder path, so these checks keep it relative and below that
    // folder.
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/') return false;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '_' ||
                        c == '-' || c == '+';
        if (!ok) return false;
    }
    return name.find("//") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

// A cursor over the file's bytes. Only has() checks bounds; bigEndian() and skip() move on
// unchecked, so callers must test the size first. Were the position to pass the end, the
// subtraction in has() would wrap and report room.
class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}
    bool has(std::size_t n) const { return data_.size() - position_ >= n; }
    std::int64_t bigEndian(std::size_t bytes) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) value = (value << 8) | static_cast<unsigned char>(data_[position_ + i]);
        position_ += bytes;
        // Four-byte fields are signed: the cast through 32 bits keeps an offset such as -10800
        // negative.
        if (bytes == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        return static_cast<std::int64_t>(value);
    }
    void skip(std::size_t n) { position_ += n; }
    std::string_view rest() const { return data_.substr(position_); }

private:
    std::string_view data_;
    std::size_t position_ = 0;
};

struct Counts {
    std::int64_t isut, isstd, leap, time, type, chars;
};

bool readHeader(Reader& reader, Counts& counts, char& version) {
    if (!reader.has(44) || reader.rest().substr(0, 4) != "TZif") return false;
    version = reader.rest()[4];
    // Passes the magic, the version byte and 15 reserved bytes; the six counts fill the other 24
    // of the 44 checked.
    reader.skip(20);
    // Braces evaluate left to right, so the reads fill the fields in file order.
    counts = {reader.bigEndian(4), reader.bigEndian(4), reader.bigEndian(4), reader.bigEndian(4), reader.bigEndian(4), reader.bigEndian(4)};
    return counts.type > 0 && counts.time >= 0 && counts.leap >= 0 && counts.chars >= 0 && counts.isut >= 0 && counts.isstd >= 0;
}

std::size_t blockSize(const Counts& c, std::size_t timeBytes) {
    // Each transition takes a time and a one-byte type index, each type 6 bytes. Two transitions,
    // one type and 4 name characters with 8-byte times give 2 * 9 + 6 + 4 = 28.
    return static_cast<std::size_t>(c.time * (timeBytes + 1) + c.type * 6 + c.chars + c.leap * (timeBytes + 4) + c.isstd + c.isut);
}

// The standard offset of a POSIX TZ rule without daylight time ("<-03>3", "JST-9"); false for
// rules with daylight time, whose transitions the file already lists.
bool fixedRuleOffset(std::string_view rule, std::int32_t& offset) {
    std::size_t i = 0;
    if (i < rule.size() && rule[i] == '<') {
        const auto close = rule.find('>');
        if (close == std::string_view::npos) return false;
        i = close + 1;
    } else {
        while (i < rule.size() && ((rule[i] >= 'A' && rule[i] <= 'Z') || (rule[i] >= 'a' && rule[i] <= 'z'))) ++i;
    }
    if (i == 0 || i >= rule.size()) return false;
    int sign = 1;
    if (rule[i] == '+' || rule[i] == '-') sign = rule[i++] == '-' ? -1 : 1;
    int parts[3] = {0, 0, 0};
    int part = 0;
    bool digits = false;
    for (; i < rule.size(); ++i) {
        const char c = rule[i];
        if (c >= '0' && c <= '9') {
            parts[part] = parts[part] * 10 + (c - '0');
            digits = true;
        } else if (c == ':' && part < 2) {
            ++part;
        } else {
            // "EST5EDT" ends here at the second E, leaving offset untouched.
            return false;  // a daylight-time name or rule follows
        }
    }
    if (!digits) return false;
    // POSIX counts hours west of Greenwich as positive, hence the minus: "<-03>3" gives -10800 and
    // "JST-9" gives 32400.
    offset = -sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
    return true;
}

}  // namespace

std::shared_ptr<const TimeZone> parseTimeZone(std::string name, std::string_view data) {
    Reader reader(data);
    Counts counts{};
    char version = 0;
    if (!readHeader(reader, counts, version)) return nullptr;
    std::size_t timeBytes = 4;
    if (version >= '2') {
        // Skip the 32-bit block: the 64-bit one after it covers every year.
        const std::size_t first = blockSize(counts, 4);
        if (!reader.has(first)) return nullptr;
        reader.skip(first);
        if (!readHeader(reader, counts, version)) return nullptr;
        timeBytes = 8;
    }
    // This one check covers the reads and skips below, up to the footer.
    if (!reader.has(blockSize(counts, timeBytes))) return nullptr;
    std::vector<std::int64_t> times(static_cast<std::size_t>(counts.time));
    for (auto& at : times) at = reader.bigEndian(timeBytes);
    std::vector<std::size_t> typeOf(times.size());
    for (auto& type : typeOf) {
        type = static_cast<std::size_t>(reader.bigEndian(1) & 0xff);
        // The index is used on offsets below without another check.
        if (type >= static_cast<std::size_t>(counts.type)) return nullptr;
    }
    std::vector<std::int32_t> offsets(static_cast<std::size_t>(counts.type));
    for (auto& offset : offsets) {
        offset = static_cast<std::int32_t>(reader.bigEndian(4));
        // The daylight flag and the abbreviation index are not needed for offsets.
        reader.skip(2);
    }
    reader.skip(static_cast<std::size_t>(counts.chars + counts.leap * static_cast<std::int64_t>(timeBytes + 4) + counts.isstd + counts.isut));

    auto zone = std::shared_ptr<TimeZone>(new TimeZone());
    zone->name_ = std::move(name);
    // Safe to take the front, since readHeader refuses a file without types.
    zone->initialOffset_ = offsets.front();
    for (std::size_t i = 0; i < times.size(); ++i) zone->transitions_.push_back({times[i], offsets[typeOf[i]]});
    // The footer with the TZ rule, set between newlines, exists only from version 2 on.
    if (timeBytes == 8) {
        std::string_view footer = reader.rest();
        if (footer.size() >= 2 && footer.front() == '\n') {
            footer.remove_prefix(1);
            footer = footer.substr(0, footer.find('\n'));
            zone->fixedAfterLast_ = fixedRuleOffset(footer, zone->offsetAfterLast_);
        }
    }
    return zone;
}

std::shared_ptr<const TimeZone> TimeZone::find(std::string_view name) {
    if (!plausibleName(name)) return nullptr;
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const TimeZone>, std::less<>> zones;
    // Held while the file is read too, so threads asking for the same new zone don't parse it
    // twice.
    const std::lock_guard lock(mutex);
    if (const auto found = zones.find(name); found != zones.end()) return found->second;
    std::ifstream file(std::string(zoneFolder) + std::string(name), std::ios::binary);
    std::shared_ptr<const TimeZone> zone;
    if (file) {
        std::ostringstream bytes;
        bytes << file.rdbuf();
        zone = parseTimeZone(std::string(name), bytes.str());
    }
    // Unknown names are remembered too, so a bad name costs one failed open.
    if (zones.size() < 1024) zones.emplace(std::string(name), zone);
    return zone;
}

// upper_bound finds the first change later than the instant, so a change applies from its own
// second. Before the first change the initial offset holds; past the last one the footer's fixed
// offset wins if there is one, otherwise the last change's offset stays. The search needs
// transitions_ in ascending order.
std::int64_t TimeZone::offsetAt(std::int64_t unixSeconds) const {
    const auto after = std::upper_bound(transitions_.begin(), transitions_.end(), unixSeconds,
                                        [](std::int64_t at, const Transition& t) { return at < t.at; });
    if (after == transitions_.begin()) return transitions_.empty() && fixedAfterLast_ ? offsetAfterLast_ : initialOffset_;
    if (after == transitions_.end() && fixedAfterLast_) return offsetAfterLast_;
    return std::prev(after)->offset;
}

std::string TimeZone::localDay(std::int64_t unixSeconds) const {
    // At offset -10800, 7200 becomes -3600, which floors to day -1: 1969-12-31.
    return civilText(floorDiv(unixSeconds + offsetAt(unixSeconds), 86400));
}

std::string TimeZone::localDayOfStamp(std::string_view stamp) const {
    std::int64_t seconds = 0;
    // A stamp that does not parse gives an empty string, which callers must tell apart from a day.
    return parseStamp(stamp, seconds) ? localDay(seconds) : std::string();
}

std::string TimeZone::today() const {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    return localDay(now.count());
}

bool parseStamp(std::string_view s, std::int64_t& unixSeconds) {
    const auto number = [&](std::size_t at, std::size_t length, int& out) {
        // Checks its own bounds, so the offset digits below can be read without a length test
        // first.
        if (at + length > s.size()) return false;
        out = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    if (!number(0, 4, y) || s.size() < 19 || s[4] != '-' || !number(5, 2, mo) || s[7] != '-' || !number(8, 2, d) ||
        (s[10] != 'T' && s[10] != ' ') || !number(11, 2, h) || s[13] != ':' || !number(14, 2, mi) || s[16] != ':' ||
        !number(17, 2, se)) {
        return false;
    }
    // Second 60 is accepted for leap seconds and counts as the first second of the next minute.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) return false;
    std::size_t i = 19;
    if (i < s.size() && s[i] == '.') {
        // Fraction digits are passed over; the result has whole seconds.
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    }
    std::int64_t offset = 0;
    if (i < s.size() && s[i] == 'Z') {
        ++i;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        const int sign = s[i] == '-' ? -1 : 1;
        int oh = 0, om = 0;
        if (!number(i + 1, 2, oh)) return false;
        std::size_t at = i + 3;
        // Takes both "+02:00" and "+0200".
        if (at < s.size() && s[at] == ':') ++at;
        if (!number(at, 2, om)) return false;
        offset = sign * (oh * 3600 + om * 60);
        i = at + 2;
    } else {
        // A stamp without a zone is refused, as its instant would be ambiguous.
        return false;
    }
    if (i != s.size()) return false;
    // The offset is subtracted to reach UTC: 1970-01-01T02:00:00+02:00 gives 7200 - 7200 = 0.
    unixSeconds = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 + mi * 60 + se - offset;
    return true;
}

}  // namespace pradelo::server::db
