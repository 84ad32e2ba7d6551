#pragma once
// Rows the safety checks read: a patient's marked conditions and drugs name rows of the shared
// lists, nothing else; a rule's article link is an https address.
#include "rest/write_hooks.hpp"

namespace pradelo::server::records {

void addSafetyRowHooks(rest::WriteHooks& hooks);

}  // namespace pradelo::server::records
