#pragma once
// The menu's nutrients per day as the server computes them from its stored rows, frozen on a
// prescription made from the menu: the total-intake check compares each prescribed dose with
// what the diet already brings. Never taken from the caller.
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "db/database.hpp"

namespace pradelo::server::procedures {

// { v: 1, menuId, at, rows: [{ code, name, unit, diet, max }] }: the rows of the daily nutrient
// table that have a maximum or whose code is in `prescribed`. Built with the menu's items and
// foods, its requirement profile rewritten by the patient's diseases and the menu's accepted
// suggestions (`disease_applied`), at the day's kcal (fixed portion, else the target, else the
// recipe). A menu without energy gives the prescribed rows with `diet` null.
nlohmann::json dietSnapshot(db::Database& database, const std::string& menuId, const std::set<std::string>& prescribed);

}  // namespace pradelo::server::procedures
