/*
 * Writes a line to standard output under one process-wide lock, flushing it before the next caller
 * may write.
 */
#include "log.hpp"

#include <cstdio>
#include <mutex>

namespace pradelo::server {

// The newline and flush sit inside the lock too, so no other caller's text can land between a line
// and its end.
void logLine(std::string_view line) {
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace pradelo::server
