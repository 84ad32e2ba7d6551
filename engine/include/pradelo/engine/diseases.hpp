#pragma once
// Pathology diet profiles: the built-in disease profiles (targets per 1000 kcal and caloric
// distribution), how a patient's diseases rewrite a requirement profile, and the
// distribution the menu editor suggests.
//
// Records:
// - DiseaseTarget: one nutrient target { code, min?, max?, note } per 1000 kcal, catalog unit.
// - MacroDistribution: percent-of-energy ranges for proteina, gordura_total, carboidrato.
// - DiseaseProfile: { code, species, group, name, shortName ("short" in JSON), targets,
//   distribution?, registryOnly, note (registry-only conditions) }; always not validated,
//   source diseaseProfileSource.
// - DiseaseChange: one nutrient touched by the diseases { code, from, to, by, notes, applied }.
// - AppliedDiseases: { patientId, profile, changes, conflicts, unknown }.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pradelo/engine/composition.hpp"
#include "pradelo/engine/evaluation.hpp"

namespace pradelo::engine {

inline constexpr std::string_view diseaseProfileSource = "Diretrizes do Pradelo 3.70.3";

struct DiseaseTarget {
    std::string_view code;
    std::optional<double> min;
    std::optional<double> max;
    std::string_view note;
};

struct MacroDistribution {
    PercentRange proteina;
    PercentRange gorduraTotal;
    PercentRange carboidrato;
};

struct DiseaseProfile {
    std::string code;
    std::string_view species;
    std::string_view group;
    std::string_view name;
    std::string_view shortName;
    std::span<const DiseaseTarget> targets;
    std::optional<MacroDistribution> distribution;
    bool registryOnly = false;
    std::string_view note;  // registry-only conditions only
};

// The 30 profiles with targets followed by the 26 registry-only conditions, in fixed order.
std::span<const DiseaseProfile> diseaseProfiles();

// The profiles of a species, in list order.
std::vector<const DiseaseProfile*> diseaseProfiles(std::string_view species);

// The profile of a code, or nullptr.
const DiseaseProfile* diseaseProfile(std::string_view code) noexcept;

struct DiseaseChange {
    std::string_view code;
    NutrientBound from;
    NutrientBound to;
    std::vector<std::string_view> by;
    std::vector<std::string_view> notes;
    bool applied = false;
};

struct AppliedDiseases {
    std::string patientId;
    RequirementProfile profile;
    std::vector<DiseaseChange> changes;
    std::vector<std::string_view> conflicts;
    std::vector<std::string> unknown;
};

// Raises CalculationInputError "Paciente não informado." without a patient id.
AppliedDiseases applyDiseases(std::string_view patientId, std::string_view species, const RequirementProfile& profile,
                              std::span<const std::string> diseaseCodes, std::span<const std::string> acceptedCodes);

// True when the change raises the minimum and from.min ≤ value < to.min.
bool isOptimizedTarget(double valuePer1000kcal, const DiseaseChange& change) noexcept;

// The distribution of the first of the patient's diseases (in the patient's order) of that
// species that has one.
std::optional<MacroDistribution> distributionSuggestion(std::string_view species,
                                                        std::span<const std::string> diseaseCodes);

}  // namespace pradelo::engine
