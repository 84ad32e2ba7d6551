#pragma once
// The patient's marked conditions and drugs name rows of the shared lists, nothing else.
#include "rest/write_hooks.hpp"

namespace pradelo::server::records {

void addPatientSafetyCodeHooks(rest::WriteHooks& hooks);

}  // namespace pradelo::server::records
