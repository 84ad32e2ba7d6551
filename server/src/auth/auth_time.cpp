/*
 * Reads the system clock as whole seconds since the epoch and writes such seconds as UTC text.
 */
#include <chrono>
#include <ctime>

#include "auth/auth_service.hpp"

namespace pradelo::server::auth {

std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// For example, 0 gives 1970-01-01T00:00:00Z.
std::string isoTime(std::int64_t unixSeconds) {
    const std::time_t time = unixSeconds;
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace pradelo::server::auth
