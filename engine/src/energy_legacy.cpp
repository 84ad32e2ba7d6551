// The legacy energy factor k × weight^exponent: its table, the adult formula built on it, the
// explicit-factor modes of the menu editor, the suggestions and the obesity reference.
#include <algorithm>
#include <array>
#include <cmath>

#include "energy_rules.hpp"
#include "pradelo/engine/energy.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"

namespace pradelo::engine {

namespace energy_rules {

namespace {

struct LegacyRow {
    std::optional<Condition> condition;  // none: the "padrao" row
    double cao;
    double gato;
};

// Every Condition needs a row here, because legacyTableFactor uses the search result without
// checking that one was found.
constexpr std::array<LegacyRow, 6> legacyTable{{
    {std::nullopt, 95, 100},
    {Condition::Castrado, 95, 55},
    {Condition::Obeso, 70, 130},
    {Condition::Gestante, 130, 140},
    {Condition::Lactante, 130, 140},
    {Condition::Exotico, 95, 100},
}};

}  // namespace

double legacyTableFactor(Species species, std::optional<Condition> condition) {
    // Two empty optionals compare equal, so a patient without a condition finds the first row.
    const auto row = std::find_if(legacyTable.begin(), legacyTable.end(),
                                  [&](const LegacyRow& candidate) { return candidate.condition == condition; });
    return species == Species::Cao ? row->cao : row->gato;
}

// The table factors only make sense with the exponent of their own species: 95 for a dog goes with
// 0.75, and 100 for a cat with 0.67.
double legacyExponent(Species species) { return species == Species::Cao ? 0.75 : 0.67; }

}  // namespace energy_rules

namespace {

// The patient's activity factor replaces the table for no condition, castrated, exotic and
// obese dogs; gestation, lactation and obese cats keep the table.
bool activityFactorApplies(Species species, std::optional<Condition> condition) {
    // Both the calculation and the suggestion ask this function, so they agree on when the
    // registered activity may replace the table.
    if (!condition || condition == Condition::Castrado || condition == Condition::Exotico) return true;
    return condition == Condition::Obeso && species == Species::Cao;
}

// Each non-empty result starts with a space because it is appended directly to the species name. A
// castrated dog gets nothing, so its text reads simply as a dog.
std::string_view speciesQualifier(Species species, std::optional<Condition> condition) {
    if (!condition) return " adulto";
    switch (*condition) {
        case Condition::Castrado: return species == Species::Gato ? " castrado" : "";
        case Condition::Obeso: return " obeso";
        case Condition::Gestante: return " (gestante)";
        case Condition::Lactante: return " (lactante)";
        case Condition::Exotico: return " exótico";
    }
    return " adulto";
}

}  // namespace

// Computes k × weight^exponent, with k taken from the activity factor where it applies and
// otherwise from the table. A castrated 4 kg cat without an activity factor gets 55 × 4^0.67,
// about 139 kcal.
EnergyResult energy_rules::adultLegacyEnergy(const PatientInput& patient) {
    const Species species = speciesOf(patient);
    const auto& condition = patient.condition;
    const bool fromActivity = patient.activityFactor.has_value() && activityFactorApplies(species, condition);
    // An applicable activity factor of zero or below is rejected here; it doesn't fall back to the
    // table.
    const double k = requirePositive(fromActivity ? *patient.activityFactor : legacyTableFactor(species, condition),
                                     "Fator energia");
    // Only obesity switches to the ideal weight, and both the maintenance and the resting energy
    // then use it.
    const bool idealBasis = condition == Condition::Obeso;
    const double weightKg = weightByBasis(patient, idealBasis);
    const double exponent = legacyExponent(species);
    const double maintenanceKcal = k * std::pow(weightKg, exponent);
    const double restingKcal = restingEnergy(weightKg);

    std::string source = species == Species::Cao ? "Cão" : "Gato";
    source += speciesQualifier(species, condition);
    source += ": ";
    const std::string weightWord = idealBasis ? "peso ideal^" : "peso^";
    const std::string power = weightWord + numberToBrazilianText(exponent);
    if (fromActivity) {
        source += "fator de atividade do cadastro " + numberToBrazilianText(k) + " × " + power;
    } else {
        source += numberToBrazilianText(k) + " × " + power + " (sistema antigo)";
    }
    if (condition == Condition::Lactante) {
        source += " Informe a semana de lactação e o número de filhotes no cadastro para o cálculo completo.";
    }

    EnergyResult result;
    result.patientId = patient.id;
    result.weightBasis = idealBasis ? "ideal" : "atual";
    result.weightUsedKg = weightKg;
    result.restingKcal = restingKcal;
    // Expresses the result as a multiple of the resting energy. For dogs the weight cancels out,
    // so k = 95 is 95 ÷ 70, about 1.36, at any weight. For cats the exponents differ and the
    // multiple changes with the weight.
    result.factor = maintenanceKcal / restingKcal;
    result.energyFactor = k;
    result.exponent = exponent;
    result.factorSource = std::move(source);
    result.maintenanceKcal = maintenanceKcal;
    return result;
}

// Applies a factor given by the caller, ignoring the table and the registered activity. For a 10
// kg dog, 110 gives about 619 kcal.
LegacyFactorEnergy legacyFactorEnergy(const PatientInput& patient, double factor, std::string_view weightBasis) {
    requirePositive(factor, "Fator energia");
    const Species species = energy_rules::speciesOf(patient);
    // Any text other than "ideal" selects the current weight, and the result reports the basis
    // actually used.
    const bool idealBasis = weightBasis == "ideal";
    const double weightKg = energy_rules::weightByBasis(patient, idealBasis);
    const double exponent = energy_rules::legacyExponent(species);
    return {patient.id, idealBasis ? "ideal" : "atual", weightKg, exponent, factor,
            factor * std::pow(weightKg, exponent)};
}

double nerMultiple(double weightKg, double multiplier) {
    const double restingKcal = restingEnergy(weightKg);
    // The weight is validated first, so its error wins when both inputs are bad. The multiplier
    // only has to be finite; zero gives 0 kcal.
    if (!std::isfinite(multiplier)) {
        throw CalculationInputError("Fator (× NER) inválido (recebido: " + numberToText(multiplier) + ").");
    }
    return restingKcal * multiplier;
}

// Proposes a factor without computing energy. The last value tells whether it came from the
// patient's activity, and the range is filled only for cats that are castrated or have no
// condition.
SuggestedLegacyFactor suggestedLegacyFactor(const PatientInput& patient) {
    const Species species = energy_rules::speciesOf(patient);
    const auto& condition = patient.condition;
    std::optional<FactorRange> catRange;
    if (species == Species::Gato && condition == Condition::Castrado) catRange = FactorRange{52, 75};
    if (species == Species::Gato && !condition) catRange = FactorRange{75, 100};

    const auto& activity = patient.activityFactor;
    // Unlike adultLegacyEnergy, an unusable activity factor is skipped here and the table value is
    // suggested, so the suggestion doesn't fail on it.
    if (activity && std::isfinite(*activity) && *activity > 0 && activityFactorApplies(species, condition)) {
        return {patient.id, *activity, catRange, true};
    }
    return {patient.id, energy_rules::legacyTableFactor(species, condition), catRange, false};
}

namespace {

// The number is the single value offered, while the label carries the range in words, such as 160
// within 150 to 175. The two are independent, so an edit must touch both.
constexpr std::array<ActivityFactor, 10> dogActivityFactors{{
    {"pouca", 95, "Pouca atividade (< 1 h/dia, passeio na coleira): 95"},
    {"moderada-baixo", 110, "Atividade moderada, baixo impacto (1–3 h/dia): 110"},
    {"moderada-alto", 125, "Atividade moderada, alto impacto (1–3 h/dia): 125"},
    {"muita", 160, "Muita atividade (3–6 h/dia, cães de trabalho): 150 a 175"},
    {"propenso-obesidade", 90, "Adulto propenso à obesidade: até 90"},
    {"idade-1-2", 130, "Adulto de 1 a 2 anos: 130 (125 a 140)"},
    {"idade-3-7", 110, "Adulto de 3 a 7 anos: 110 (95 a 130)"},
    {"senior", 95, "Sênior, mais de 7 anos: 95 (80 a 120)"},
    {"dogue-alemao", 200, "Dogue Alemão: 200 (200 a 250)"},
    {"terra-nova", 105, "Terra Nova: 105 (80 a 132)"},
}};

constexpr std::array<ActivityFactor, 3> catActivityFactors{{
    {"nao-castrado", 100, "Não castrado: 75 a 100"},
    {"castrado-interno", 55, "Castrado ou vive em ambiente interno: 52 a 75"},
    {"ativo", 100, "Gato ativo: 100"},
}};

}  // namespace

// The span refers to tables with static lifetime, so callers may keep it without copying.
std::span<const ActivityFactor> activityFactors(Species species) {
    if (species == Species::Cao) return dogActivityFactors;
    return catActivityFactors;
}

ObesityReference obesityReference(const PatientInput& patient) {
    // A missing ideal weight gets its own message, telling the user what to register; a present
    // but invalid one is rejected by the next check.
    if (!patient.idealWeightKg) throw CalculationInputError("Coluna da obesidade: cadastre o peso ideal do paciente.");
    const double idealKg = requirePositive(*patient.idealWeightKg, "Peso ideal");
    const Species species = energy_rules::speciesOf(patient);
    // This factor is fixed by species and ignores condition and activity. An ideal weight of 10 kg
    // gives a dog 95 × 10^0.75, about 534 kcal.
    const double factor = species == Species::Cao ? 95 : 85;
    const double exponent = energy_rules::legacyExponent(species);
    return {patient.id, idealKg, factor, exponent, factor * std::pow(idealKg, exponent), false};
}

// Exactly 95 is not below the reference. Zero, negative and non-finite values return false, so
// they are not reported as low.
bool isBelowObesityReference(double value) { return std::isfinite(value) && value > 0 && value < 95; }

// Rescales a value in proportion to the energy: 50 at 400 kcal becomes 75 at 600. Both energies
// must be positive and finite, which also rules out a division by zero; the value itself is not
// checked.
double scaleByEnergy(double value, double energyFrom, double energyTo) {
    const auto isEnergy = [](double kcal) { return std::isfinite(kcal) && kcal > 0; };
    if (!isEnergy(energyFrom) || !isEnergy(energyTo)) {
        throw CalculationInputError("Energia inválida para a coluna de referência.");
    }
    return value * (energyTo / energyFrom);
}

}  // namespace pradelo::engine
