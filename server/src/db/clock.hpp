#pragma once
// The one clock and the one timestamp text of the database: UTC with milliseconds,
// "2026-12-18T12:13:00.123Z", the form every stored stamp has and the client reads. Texts in
// this form sort in time order, which "changed since" filters rely on.
#include <chrono>
#include <cstdint>
#include <string>

namespace pradelo::server::db {

using Milliseconds = std::chrono::sys_time<std::chrono::milliseconds>;

std::string stampText(Milliseconds time);
std::string stampText(std::int64_t unixMilliseconds);
// Now, as stamped on rows by the accounts service, the table service, procedures and migrations.
std::string nowText();

}  // namespace pradelo::server::db
