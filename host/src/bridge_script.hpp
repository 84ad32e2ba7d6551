#pragma once
// The scripts injected into the page before any of its own: the bridge object and the
// interception of links meant for the system browser.
#include <string>
#include <string_view>

namespace pradelo::host {

inline constexpr std::string_view bridgeHandlerName = "pradelo";

std::string bridgeScript(std::string_view invokeKey);

}  // namespace pradelo::host
