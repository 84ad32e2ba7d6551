// What the caller is in a clinic, for the procedures that check it themselves (they run with the
// server's rights, so the table rules do not do it for them).
#pragma once

#include <string>

#include "procedures/procedure_registry.hpp"

namespace pradelo::server::procedures {

bool memberOf(ProcedureContext& context, const std::string& clinicId);
// An admin or a veterinarian: the roles that change a clinic's records.
bool writesClinic(ProcedureContext& context, const std::string& clinicId);
bool isFoodEditor(ProcedureContext& context);
// Refuses with 42501 "Você não faz parte desta clínica." unless the caller is a member.
void requireMember(ProcedureContext& context, const std::string& clinicId);

}  // namespace pradelo::server::procedures
