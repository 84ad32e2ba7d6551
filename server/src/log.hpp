#pragma once
// One line per event, whole lines even from several threads. A request thread only queues its
// line: one log thread writes them out, so a reader that stops draining standard output (a
// full pipe) or a slow disk never holds a request. Past queueLimit lines waiting, new lines are
// dropped and counted; the count is written once the queue drains.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace pradelo::server {

void logLine(std::string_view line);
// The same, and on standard output too while the log goes to a file: whoever started the
// server sees where it listens.
void announce(std::string_view line);

// Lines go to this file (appended, created with mode 0600) instead of standard output; it is
// opened again on reopenLogFile() (SIGHUP, after a rotation moved it away). Throws
// std::runtime_error when it cannot be opened.
void logToFile(const std::filesystem::path& path);
// Safe to call from a signal handler: the log thread reopens the file before its next line.
void reopenLogFile();
// Waits until every line queued so far is written (end of the program, tests).
void flushLog();

struct LogCounts {
    std::uint64_t written = 0;
    std::uint64_t dropped = 0;
};
LogCounts logCounts();

inline constexpr std::size_t queueLimit = 8192;

}  // namespace pradelo::server
