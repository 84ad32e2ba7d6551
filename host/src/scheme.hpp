#pragma once
// The custom scheme the client is served from, registered as secure so the page gets
// crypto.randomUUID, SubtleCrypto and IndexedDB like any https page.
#include <webkit2/webkit2.h>

namespace pradelo::host {

void registerAppScheme(WebKitWebContext* context);

}  // namespace pradelo::host
