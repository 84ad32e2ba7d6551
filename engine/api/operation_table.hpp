/*
 * Declares the functions through which each area puts its operations into one shared table. The
 * table is passed by reference, so what one call adds stays there for the next. Names must be
 * unique across areas: the lookup by name stops at the first match, so a second entry would never
 * run. A new area also needs its call in buildTable.
 */
#pragma once
// How each area adds its operations to the table (one function per area file).
#include "operations.hpp"

namespace pradelo::engine::api {

void addCatalogOperations(std::vector<Operation>& table);
void addEnergyOperations(std::vector<Operation>& table);
void addCompositionOperations(std::vector<Operation>& table);
void addEvaluationOperations(std::vector<Operation>& table);
void addDiseasesOperations(std::vector<Operation>& table);
void addSupplementationOperations(std::vector<Operation>& table);
void addProtocolsOperations(std::vector<Operation>& table);
void addGrowthOperations(std::vector<Operation>& table);
void addPlansOperations(std::vector<Operation>& table);
void addFoodTextOperations(std::vector<Operation>& table);
void addVaccinesOperations(std::vector<Operation>& table);
void addPrescriptionsOperations(std::vector<Operation>& table);
void addSafetyOperations(std::vector<Operation>& table);
void addCompanionOperations(std::vector<Operation>& table);
void addFollowupsOperations(std::vector<Operation>& table);
void addDocumentsOperations(std::vector<Operation>& table);
void addNutraceuticalsOperations(std::vector<Operation>& table);
void addVerificationOperations(std::vector<Operation>& table);

}  // namespace pradelo::engine::api
