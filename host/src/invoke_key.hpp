#pragma once
// The per-run key a bridge request must carry: 16 bytes from the system's random source,
// written as 20 Z85 characters. Made once at start-up.
#include <string>

namespace pradelo::host {

std::string makeInvokeKey();

}  // namespace pradelo::host
