/*
 * Copies a JSON patient record into a PatientInput, one typed read per field, with each JSON key
 * spelled like the member it fills.
 */
#include "patient_input.hpp"

#include "input.hpp"

namespace pradelo::engine::api {

PatientInput parsePatientInput(const Json& patient) {
    PatientInput input;
    input.id = textOrEmpty(patient, "id");
    input.species = optionalSpecies(patient, "species");
    input.lifeStage = textOrEmpty(patient, "lifeStage");
    input.currentWeightKg = optionalNumber(patient, "currentWeightKg");
    // Both ages are read independently: no conversion or precedence is applied here, so a record
    // giving both passes both on.
    input.ageMonths = optionalNumber(patient, "ageMonths");
    input.ageDays = optionalNumber(patient, "ageDays");
    input.idealWeightKg = optionalNumber(patient, "idealWeightKg");
    input.condition = optionalCondition(patient, "condition");
    input.pregnantWeek = optionalNumber(patient, "pregnantWeek");
    input.lactationWeek = optionalNumber(patient, "lactationWeek");
    input.litterSize = optionalNumber(patient, "litterSize");
    input.breedSize = optionalBreedSize(patient, "breedSize");
    input.activityFactor = optionalNumber(patient, "activityFactor");
    return input;
}

}  // namespace pradelo::engine::api
