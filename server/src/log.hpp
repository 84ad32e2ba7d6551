#pragma once
// One line per event on standard output, whole lines even from several threads.
#include <string_view>

namespace pradelo::server {

void logLine(std::string_view line);

}  // namespace pradelo::server
