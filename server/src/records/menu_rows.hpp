#pragma once
// A menu as the table service writes it: the menu it was copied from, its pathology and its
// requirement profile are of its own clinic (or of the shared base), never another clinic's —
// a forged id would otherwise tie the menu to, and hint at, another clinic's records.
#include "rest/write_hooks.hpp"

namespace pradelo::server::records {

void addMenuRowHooks(rest::WriteHooks& hooks);

}  // namespace pradelo::server::records
