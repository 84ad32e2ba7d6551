#pragma once
// Pieces the energy sources share: reading the patient's species, condition and age, and the
// weight a formula is expressed on. Internal to the engine.
#include <optional>
#include <string>

#include "pradelo/engine/energy.hpp"
#include "pradelo/engine/patient.hpp"

namespace pradelo::engine::energy_rules {

// The patient's species, refused when not given.
inline Species speciesOf(const PatientInput& patient) { return requireSpecies(patient.species); }

inline bool hasCondition(const PatientInput& patient, Condition condition) { return patient.condition == condition; }

bool isPuppyOrKitten(const PatientInput& patient);

// Age in days as the rules read it: ageDays when given, else ageMonths × 30.44. A negative
// or non-finite age counts as unknown.
std::optional<double> ageInDays(const PatientInput& patient);
bool isKnownAge(const std::optional<double>& age);

// Dog puppies from day 0 to day 27, outside gestation, lactation and the exotic condition.
bool isNeonateDog(const PatientInput& patient);

// The ideal weight on the "ideal" basis, the current weight on any other.
double weightByBasis(const PatientInput& patient, bool idealBasis);

// A result expressed on the current weight the formula used.
EnergyResult onCurrentWeight(const PatientInput& patient, double weightKg, double maintenanceKcal,
                             std::string factorSource);

// The adult legacy formula k × weight^exponent, the adults' default in the situation rules.
EnergyResult adultLegacyEnergy(const PatientInput& patient);

// Legacy factor k by species and condition (the "padrao" row for none).
double legacyTableFactor(Species species, std::optional<Condition> condition);
double legacyExponent(Species species);

}  // namespace pradelo::engine::energy_rules
