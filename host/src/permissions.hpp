#pragma once
// What the page of the main window may ask of the host. Facility commands are named
// "plugin:<facility>|<command>"; the program's own commands carry bare names.
#include <string_view>

namespace pradelo::host {

bool isGranted(std::string_view command);

}  // namespace pradelo::host
