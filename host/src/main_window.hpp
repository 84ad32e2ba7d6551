#pragma once
// The one window of the program, with the web view showing the client.
#include "host_context.hpp"

namespace pradelo::host {

// Fills host.window and host.view and starts loading the entry page.
void createMainWindow(HostContext& host);

}  // namespace pradelo::host
