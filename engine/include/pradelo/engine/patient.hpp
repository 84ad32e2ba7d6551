#pragma once
// The patient input every calculation of energy and composition starts from. Built by the
// screens from stored rows; optional fields are absent when their source is empty.
#include <optional>
#include <string>

namespace pradelo::engine {

struct PatientInput {
    std::string id;
    std::string species;    // "cao" or "gato"
    std::string lifeStage;  // "adulto" or "filhote"
    std::optional<double> currentWeightKg;  // absent only when the caller sent none
    // Whole numbers as the screens compute them; kept as doubles so the rules that
    // refuse a non-integer (a week of 2.5) can see what was sent.
    std::optional<double> ageMonths;
    std::optional<double> ageDays;
    std::optional<double> idealWeightKg;  // for a puppy or kitten: the expected adult weight
    std::optional<std::string> condition;  // castrado, obeso, gestante, lactante, exotico
    std::optional<double> pregnantWeek;
    std::optional<double> lactationWeek;
    std::optional<double> litterSize;
    std::optional<std::string> breedSize;  // pequena, media, grande, gigante
    std::optional<double> activityFactor;
};

}  // namespace pradelo::engine
