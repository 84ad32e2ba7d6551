/*
 * Reads a patient's age, life stage and weight for the energy formulas and packs a computed
 * maintenance energy into an EnergyResult. Ages pass through isKnownAge first, so a missing,
 * negative or non-finite one counts as unknown. weightByBasis throws rather than substitute the
 * current weight for an absent ideal one.
 */
#include "energy_rules.hpp"

#include <cmath>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"

namespace pradelo::engine::energy_rules {

bool isPuppyOrKitten(const PatientInput& patient) { return patient.lifeStage == "filhote"; }

bool isKnownAge(const std::optional<double>& age) { return age && std::isfinite(*age) && *age >= 0; }

std::optional<double> ageInDays(const PatientInput& patient) {
    if (isKnownAge(patient.ageDays)) return *patient.ageDays;
    if (isKnownAge(patient.ageMonths)) return *patient.ageMonths * 30.44;
    return std::nullopt;
}

bool isNeonateDog(const PatientInput& patient) {
    if (patient.species != Species::Cao || !isPuppyOrKitten(patient)) return false;
    // Reads ageDays alone, so a puppy whose age came in months gets false here, even at 0 months.
    if (!isKnownAge(patient.ageDays) || *patient.ageDays >= 28) return false;
    return !hasCondition(patient, Condition::Gestante) && !hasCondition(patient, Condition::Lactante) &&
           !hasCondition(patient, Condition::Exotico);
}

double weightByBasis(const PatientInput& patient, bool idealBasis) {
    if (!idealBasis) return requirePositive(patient.currentWeightKg, "Peso atual");
    if (!patient.idealWeightKg) throw CalculationInputError("Peso ideal não informado para este paciente.");
    return requirePositive(*patient.idealWeightKg, "Peso ideal");
}

EnergyResult onCurrentWeight(const PatientInput& patient, double weightKg, double maintenanceKcal,
                             std::string factorSource) {
    const double restingKcal = restingEnergy(weightKg);
    EnergyResult result;
    result.patientId = patient.id;
    result.weightBasis = "atual";
    result.weightUsedKg = weightKg;
    result.restingKcal = restingKcal;
    // The factor is worked back from the energy: 600 kcal of maintenance over 400 kcal at rest
    // gives 1.5.
    result.factor = maintenanceKcal / restingKcal;
    result.factorSource = std::move(factorSource);
    result.maintenanceKcal = maintenanceKcal;
    return result;
}

}  // namespace pradelo::engine::energy_rules
