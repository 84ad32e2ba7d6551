#pragma once
// The command bridge: injects the page's bridge object and answers its requests, after
// checking the per-run key, the page's origin and the permission set.
#include "host_context.hpp"

namespace pradelo::host {

void installBridge(WebKitUserContentManager* manager, HostContext& host);

}  // namespace pradelo::host
