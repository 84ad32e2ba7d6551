#pragma once
// Only in the test build of the program: once the client has painted, runs a script given by
// the test in the page, takes a screenshot, tries to shrink the window below its minimum and
// writes what it saw to a JSON report, then quits.
#include "host_context.hpp"

namespace pradelo::host {

void attachTestProbe(HostContext& host);

}  // namespace pradelo::host
