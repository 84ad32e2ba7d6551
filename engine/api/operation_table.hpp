#pragma once
// How each area adds its operations to the table (one function per area file).
#include "operations.hpp"

namespace pradelo::engine::api {

void addEnergyOperations(std::vector<Operation>& table);

}  // namespace pradelo::engine::api
