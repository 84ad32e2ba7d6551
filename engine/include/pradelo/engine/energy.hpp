#pragma once
// Energy requirement of dogs and cats: the resting energy, the maintenance energy the clinic's
// rules pick for the patient's situation, the explicit-factor variants the menu editor offers,
// the activity-factor suggestions and the obesity reference energy.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pradelo/engine/patient.hpp"

namespace pradelo::engine {

// Resting energy requirement (NER) in kcal per day: 70 × weight^0.75.
double restingEnergy(double weightKg);

// Daily energy need with the formula that explains it.
struct EnergyResult {
    std::string patientId;
    std::string weightBasis;  // "atual" or "ideal"
    double weightUsedKg = 0;
    double restingKcal = 0;  // NER at weightUsedKg
    double factor = 0;       // maintenanceKcal ÷ restingKcal
    // Only when the adult legacy formula k × weight^exponent gave the result.
    std::optional<double> energyFactor;
    std::optional<double> exponent;
    std::string factorSource;  // one line in Portuguese, with the numbers used
    bool factorValidated = false;
    double maintenanceKcal = 0;  // kcal per day, unrounded
};

// The maintenance energy by situation: neonate bands, gestation, exotic cat, growth, feline
// obesity, lactation or the adult legacy factor, then the puppy and kitten fallback table;
// anything else is refused with CalculationInputError.
EnergyResult maintenanceEnergy(const PatientInput& patient);

struct LegacyFactorEnergy {
    std::string patientId;
    std::string weightBasis;  // "atual" or "ideal"
    double weightUsedKg = 0;
    double exponent = 0;  // 0.75 for dogs, 0.67 for cats
    double factor = 0;    // the k given
    double maintenanceKcal = 0;
};

// k × weight^exponent on the current weight, or on the ideal weight when weightBasis is
// "ideal" (the menu editor passes a goal weight as the ideal one).
LegacyFactorEnergy legacyFactorEnergy(const PatientInput& patient, double factor,
                                      std::string_view weightBasis = "atual");

// The NER at this weight times the multiplier (the editor's "NER × fator" mode).
double nerMultiple(double weightKg, double multiplier);

struct FactorRange {
    double min = 0;
    double max = 0;
};

struct SuggestedLegacyFactor {
    std::string patientId;
    double factor = 0;
    std::optional<FactorRange> range;  // the cat ranges of Prof. Velmo's tables
    bool fromActivity = false;         // true when the factor is the patient's activity factor
};

// The default k of the legacy mode: the patient's activity factor when it applies, else the
// legacy table value for the species and condition.
SuggestedLegacyFactor suggestedLegacyFactor(const PatientInput& patient);

struct ActivityFactor {
    std::string_view id;
    double value = 0;  // a legacy factor k
    std::string_view label;
};

// The species' activity-factor suggestions, in the order the picker shows them.
std::span<const ActivityFactor> activityFactors(Species species);

struct ObesityReference {
    std::string patientId;
    double idealKg = 0;
    double factor = 0;    // 95 for dogs, 85 for cats
    double exponent = 0;  // 0.75 for dogs, 0.67 for cats
    double kcal = 0;
    bool validated = false;
};

// The least energy a patient losing weight should get: factor × ideal weight^exponent.
ObesityReference obesityReference(const PatientInput& patient);

// True for a finite legacy factor above zero and below 95, where the editor shows the
// obesity reference next to the target.
bool isBelowObesityReference(double value);

// Brings a value computed for one energy to another: value × energyTo ÷ energyFrom.
double scaleByEnergy(double value, double energyFrom, double energyTo);

}  // namespace pradelo::engine
