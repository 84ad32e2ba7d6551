#pragma once
// Rules of a clinic's team that the row access rules cannot say: nobody changes their own
// role, a clinic always keeps an admin, and nobody invites their own address.
#include "rest/write_hooks.hpp"

namespace pradelo::server::records {

void addClinicTeamHooks(rest::WriteHooks& hooks);

}  // namespace pradelo::server::records
