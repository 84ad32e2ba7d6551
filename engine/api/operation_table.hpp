#pragma once
// How each area adds its operations to the table (one function per area file).
#include "operations.hpp"

namespace pradelo::engine::api {

void addCatalogOperations(std::vector<Operation>& table);
void addEnergyOperations(std::vector<Operation>& table);
void addCompositionOperations(std::vector<Operation>& table);

}  // namespace pradelo::engine::api
