#pragma once
// The procedures the client calls around sign-in: invites, operator and editor status,
// feature flags, clinic creation, the version check and client error reports.
#include <chrono>
#include <string_view>

#include "procedures/procedure_registry.hpp"

namespace pradelo::server::procedures {

void addSessionProcedures(ProcedureRegistry& registry, std::chrono::seconds rateWindow);

// Numeric comparison of dotted versions: "0.1.100" is newer than "0.1.95". Missing parts
// count as 0; anything that is not digits and dots compares as nothing (0).
int compareVersions(std::string_view a, std::string_view b);

}  // namespace pradelo::server::procedures
