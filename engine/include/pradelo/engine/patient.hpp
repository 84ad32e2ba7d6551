#pragma once
// The patient input every calculation of energy and composition starts from. Built by the
// screens from stored rows; optional fields are absent when their source is empty.
#include <optional>
#include <string>

#include "pradelo/engine/codes.hpp"

namespace pradelo::engine {

struct PatientInput {
    std::string id;
    std::optional<Species> species;  // the rules that need it refuse a patient without
    std::string lifeStage;  // "adulto" or "filhote"
    std::optional<double> currentWeightKg;  // absent only when the caller sent none
    // Whole numbers as the screens compute them; kept as doubles so the rules that
    // refuse a non-integer (a week of 2.5) can see what was sent.
    std::optional<double> ageMonths;
    std::optional<double> ageDays;
    std::optional<double> idealWeightKg;  // for a puppy or kitten: the expected adult weight
    std::optional<Condition> condition;  // none for "padrao"
    std::optional<double> pregnantWeek;
    std::optional<double> lactationWeek;
    std::optional<double> litterSize;
    std::optional<BreedSize> breedSize;
    std::optional<double> activityFactor;
};

}  // namespace pradelo::engine
