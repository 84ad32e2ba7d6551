#include "patient_input.hpp"

#include "input.hpp"

namespace pradelo::engine::api {

namespace {

// An empty text stands for "not given", as an empty column does.
std::optional<std::string> nonEmptyText(const Json& input, std::string_view key) {
    auto text = optionalText(input, key);
    if (text && text->empty()) return std::nullopt;
    return text;
}

}  // namespace

PatientInput parsePatientInput(const Json& patient) {
    PatientInput input;
    input.id = optionalText(patient, "id").value_or("");
    input.species = optionalText(patient, "species").value_or("");
    input.lifeStage = optionalText(patient, "lifeStage").value_or("");
    input.currentWeightKg = optionalNumber(patient, "currentWeightKg");
    input.ageMonths = optionalNumber(patient, "ageMonths");
    input.ageDays = optionalNumber(patient, "ageDays");
    input.idealWeightKg = optionalNumber(patient, "idealWeightKg");
    input.condition = nonEmptyText(patient, "condition");
    input.pregnantWeek = optionalNumber(patient, "pregnantWeek");
    input.lactationWeek = optionalNumber(patient, "lactationWeek");
    input.litterSize = optionalNumber(patient, "litterSize");
    input.breedSize = nonEmptyText(patient, "breedSize");
    input.activityFactor = optionalNumber(patient, "activityFactor");
    return input;
}

}  // namespace pradelo::engine::api
