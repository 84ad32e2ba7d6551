#pragma once
// Reading the patient input record at the JSON edge.
#include "operations.hpp"
#include "pradelo/engine/patient.hpp"

namespace pradelo::engine::api {

// Reads the fields by their record names (id, species, lifeStage, currentWeightKg, …).
// Types are checked here; meaning (a positive weight, a week ≥ 1) is checked by the rules.
PatientInput parsePatientInput(const Json& patient);

}  // namespace pradelo::engine::api
