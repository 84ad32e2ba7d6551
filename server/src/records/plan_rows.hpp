#pragma once
// A feeding plan as the table service writes it: it stays with the patient it was made for, so
// its menus (all of that patient, checked by save_food_plan_menus) never end up under another.
#include "rest/write_hooks.hpp"

namespace pradelo::server::records {

void addPlanRowHooks(rest::WriteHooks& hooks);

}  // namespace pradelo::server::records
