// Maintenance energy by situation: the rules tried in order, and the formula of each situation.
#include "pradelo/engine/energy.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "energy_rules.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/neonate.hpp"
#include "pradelo/engine/numbers.hpp"

namespace pradelo::engine {

// The weight is checked before the power is taken, so zero or missing-like values never reach the
// formula. For 10 kg, 10^0.75 is about 5.62, giving about 394 kcal.
double restingEnergy(double weightKg) {
    requirePositive(weightKg, "Peso");
    return 70.0 * std::pow(weightKg, 0.75);
}

namespace {

using namespace energy_rules;

std::string text(double value) { return numberToBrazilianText(value); }

// The finite test is needed because infinity equals its own floor and would otherwise pass as a
// whole number.
bool isWholeAtLeastOne(double value) { return std::isfinite(value) && value >= 1 && std::floor(value) == value; }

EnergyResult neonateMaintenance(const PatientInput& patient) {
    const NeonateEnergy neonate = neonateEnergy(patient);
    return onCurrentWeight(patient, neonate.weightUsedKg, neonate.maintenanceKcal, neonate.source);
}

EnergyResult dogGestation(const PatientInput& patient, double weightKg) {
    // The caller has already checked that the week is present; only its value is checked here.
    const double week = *patient.pregnantWeek;
    if (!isWholeAtLeastOne(week)) throw CalculationInputError("Informe a semana de gestação (1 ou mais).");
    const double base = 130 * std::pow(weightKg, 0.75);
    // Week 4 still uses the base alone. For a 10 kg dog that is about 731 kcal, and from week 5
    // the extra 26 × 10 raises it to about 991. There is no upper limit on the week.
    if (week <= 4) {
        return onCurrentWeight(patient, weightKg, base,
                               "Gestação, semana " + text(week) + " (primeiras 4 semanas): 130 × P^0,75 (Prof. Velmo)");
    }
    return onCurrentWeight(patient, weightKg, base + 26 * weightKg,
                           "Gestação, semana " + text(week) +
                               " (últimas 5 semanas): 130 × P^0,75 + 26 × P (Prof. Velmo)");
}

// Milk output per week of lactation relative to the peak; weeks past the list keep the last.
constexpr std::array<double, 4> dogLactationWeeks{0.75, 0.95, 1.1, 1.2};
constexpr std::array<double, 7> catLactationWeeks{0.9, 0.9, 1.2, 1.2, 1.1, 1.0, 0.8};

template <std::size_t N>
double weekFactor(const std::array<double, N>& weeks, double week) {
    // The week is capped before the conversion, so a huge number can't overflow the index. It must
    // be at least 1, or the subtraction below would wrap around. Week 9 for a dog is capped to 4
    // and reads the last entry, 1.2.
    const auto position = static_cast<std::size_t>(std::min(week, static_cast<double>(N)));
    return weeks[position - 1];
}

// Reads week and litter size without a presence check, so callers must first pass
// hasLactationData. Both must be whole numbers of 1 or more.
EnergyResult lactation(const PatientInput& patient, Species species, double weightKg) {
    const double week = *patient.lactationWeek;
    const double litter = *patient.litterSize;
    if (!isWholeAtLeastOne(week)) throw CalculationInputError("Informe a semana de lactação (1 ou mais).");
    if (!isWholeAtLeastOne(litter)) throw CalculationInputError("Informe o número de filhotes (1 ou mais).");

    if (species == Species::Cao) {
        const double weekL = weekFactor(dogLactationWeeks, week);
        const auto& activity = patient.activityFactor;
        // The registered activity factor is used only from 130 to 145, ends included. A factor of
        // 125 or 160 is ignored in favour of 130.
        const double base = (activity && *activity >= 130 && *activity <= 145) ? *activity : 130;
        const double firstFour = std::min(litter, 4.0);
        const double beyondFour = std::max(litter - 4, 0.0);
        // Puppies past the fourth count half. Six puppies give 24 × 4 + 12 × 2 = 120; for a 10 kg
        // mother in week 3 that adds 10 × 120 × 1.1 = 1320 to a base of about 731, or about 2051
        // kcal.
        const double kcal = base * std::pow(weightKg, 0.75) + weightKg * (24 * firstFour + 12 * beyondFour) * weekL;
        std::string source = "Lactação, NRC 2006: " + text(base) + " × P^0,75 + P × (24 × " + text(firstFour);
        if (beyondFour > 0) source += " + 12 × " + text(beyondFour);
        source += ") × " + text(weekL) + " (semana " + text(week) + ")";
        return onCurrentWeight(patient, weightKg, kcal, std::move(source));
    }

    const double weekL = weekFactor(catLactationWeeks, week);
    // The litter picks a step, not a rate per kitten: up to 2 kittens give 18, 3 or 4 give 60, and
    // 5 or more give 70. A 4 kg cat with 3 kittens in week 3 adds 4 × 60 × 1.2 = 288 kcal.
    const double perKg = litter <= 2 ? 18 : litter <= 4 ? 60 : 70;
    const double kcal = 100 * std::pow(weightKg, 0.67) + weightKg * perKg * weekL;
    return onCurrentWeight(patient, weightKg, kcal,
                           "Lactação, NRC 2006: 100 × P^0,67 + P × " + text(perKg) + " × " + text(weekL) +
                               " (semana " + text(week) + ", " + text(litter) +
                               (litter > 1 ? " filhotes)" : " filhote)"));
}

bool hasLactationData(const PatientInput& patient) {
    return hasCondition(patient, Condition::Lactante) && patient.lactationWeek && patient.litterSize;
}

// Maine Coon and other exotic cats from 6 months to 4 years.
bool isYoungExoticCat(const PatientInput& patient, Species species) {
    if (species != Species::Gato || !hasCondition(patient, Condition::Exotico)) return false;
    const auto age = ageInDays(patient);
    // The upper limit is 1461 days and is excluded. The lower one, 183, matches the age at which
    // passesGrowthTest stops accepting exotic cats, so the two rules meet without a gap. An
    // unknown age fails.
    return age && *age >= 183 && *age < 4 * 365.25;
}

bool isLargeBreed(const PatientInput& patient) {
    return patient.breedSize == BreedSize::Grande || patient.breedSize == BreedSize::Gigante;
}

// Decides whether the growth formulas may be used. A true result also guarantees a known age, on
// which maintenanceEnergy relies when it reads the age without checking again.
bool passesGrowthTest(const PatientInput& patient, Species species) {
    if (!isPuppyOrKitten(patient)) return false;
    if (hasCondition(patient, Condition::Gestante) || hasCondition(patient, Condition::Lactante)) return false;
    const auto age = ageInDays(patient);
    if (!age) return false;
    // Exotic dogs never use the growth formulas; exotic cats do so only before 183 days.
    if (hasCondition(patient, Condition::Exotico) && (species == Species::Cao || *age >= 183)) return false;
    const bool hasAdultWeight = patient.idealWeightKg.has_value();
    if (species == Species::Cao) {
        if (*age < 56) return false;
        // Without an adult weight the multiplier table is needed, so the age must lie below its
        // last limit. A dog of 400 days is about 13.1 months old: past the 12 of small breeds, but
        // within the 18 of large ones. An adult weight lifts this upper limit.
        return hasAdultWeight || *age / 30.44 < (isLargeBreed(patient) ? 18 : 12);
    }
    return hasAdultWeight || *age < 365;
}

// Share of the adult weight reached; a current weight of exactly 1.2 × the adult one is still
// accepted, whatever the last bit of the division.
constexpr double largestAdultShare = 1.2;
constexpr double shareTolerance = 1e-9;

// Scales the energy by p, the share of the adult weight already reached, so need per unit of
// metabolic weight falls as the animal grows. The power is taken of the current weight; the adult
// weight enters only through p.
EnergyResult growthWithAdultWeight(const PatientInput& patient, Species species, double weightKg) {
    const double adultKg = requirePositive(patient.idealWeightKg, "Peso adulto esperado");
    const double share = weightKg / adultKg;
    // Besides catching a doubtful record, this cap keeps the brackets below positive. The cat
    // bracket would reach zero at a share of about 2.2.
    if (share > largestAdultShare + shareTolerance) {
        throw CalculationInputError("O peso adulto esperado está menor que o peso atual. Confira o cadastro.");
    }
    const bool dog = species == Species::Cao;
    // A 5 kg dog with an expected 10 kg has p = 0.5. The bracket is 0.647 − 0.1 = 0.547, and 130 ×
    // 5^0.75 × 3.2 × 0.547 gives about 761 kcal.
    const double kcal = dog ? 130 * std::pow(weightKg, 0.75) * 3.2 * (std::exp(-0.87 * share) - 0.1)
                            : 100 * std::pow(weightKg, 0.67) * 6.7 * (std::exp(-0.189 * share) - 0.66);
    const std::string formula = dog ? "130 × P^0,75 × 3,2 × [e^(−0,87p) − 0,1]" : "100 × P^0,67 × 6,7 × [e^(−0,189p) − 0,66]";
    const std::string weightText = text(roundTo(weightKg, 2));
    // Rounding affects only this text; the energy was computed with the full weight and share.
    return onCurrentWeight(patient, weightKg, kcal,
                           "Crescimento com peso adulto: " + formula + "; P = " + weightText +
                               " kg (peso atual), p = " + weightText + " ÷ " + text(adultKg) +
                               " kg (adulto) = " + text(roundTo(share, 2)));
}

// Rows must be sorted by ascending limit, because growthRow takes the first one above the age. The
// limit itself belongs to the next row.
struct GrowthRow {
    double below;  // months for dogs, days for cats
    double multiplier;
    std::string_view label;
};

// The last limits here and in the small-breed table, 18 and 12 months, are repeated in
// passesGrowthTest. Change them together.
constexpr std::array<GrowthRow, 3> largeDogGrowth{{{3, 2.0, ""}, {9, 1.6, ""}, {18, 1.2, ""}}};
constexpr std::array<GrowthRow, 3> smallDogGrowth{{{3, 2.0, ""}, {6, 1.6, ""}, {12, 1.2, ""}}};
constexpr std::array<GrowthRow, 5> catGrowth{{
    {35, 3.0, "recém-nascido"},
    {70, 2.5, "5 semanas"},
    {140, 2.0, "10 semanas"},
    {183, 1.5, "20 semanas"},
    {365, 1.2, "6 meses a 1 ano"},
}};

// The first row whose limit lies above the age; the growth test keeps the age inside the table.
const GrowthRow& growthRow(std::span<const GrowthRow> rows, double age) {
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const GrowthRow& row) { return age < row.below; });
    // Falling back to the last row keeps the reference valid even for an age beyond the table.
    return found == rows.end() ? rows.back() : *found;
}

EnergyResult growthWithoutAdultWeight(const PatientInput& patient, Species species, double weightKg, double ageDays) {
    if (species == Species::Gato) {
        const GrowthRow& row = growthRow(catGrowth, ageDays);
        // A 2 kg kitten of 100 days falls in the row below 140, so 2 × 100 × 2^0.67 gives about
        // 318 kcal.
        return onCurrentWeight(patient, weightKg, row.multiplier * 100 * std::pow(weightKg, 0.67),
                               "Crescimento sem peso adulto (" + std::string(row.label) + "): " +
                                   text(row.multiplier) + " × 100 × P^0,67");
    }
    const bool large = isLargeBreed(patient);
    // Dog limits are in months, hence the division: 100 days is about 3.3 months and takes the 1.6
    // row. A missing breed size uses the small and medium table, and the source text says so.
    const GrowthRow& row = growthRow(large ? std::span<const GrowthRow>(largeDogGrowth) : smallDogGrowth, ageDays / 30.44);
    const std::string size = large                ? "porte grande/gigante"
                             : patient.breedSize ? "porte pequeno/médio"
                                                 : "porte não informado: tabela de pequeno/médio";
    return onCurrentWeight(patient, weightKg, row.multiplier * 130 * std::pow(weightKg, 0.75),
                           "Crescimento sem peso adulto (" + size + "): " + text(row.multiplier) +
                               " × 130 × P^0,75 (FEDIAF 2014)");
}

// Cats lose at most 20 % of the current weight: the target is the ideal weight only when it
// is the larger one.
EnergyResult felineObesity(const PatientInput& patient, double weightKg) {
    const double lossLimitKg = 0.8 * weightKg;
    const auto& ideal = patient.idealWeightKg;
    // At 6 kg the limit is 4.8 kg. An ideal weight of 4 kg is replaced by 4.8, while one of 5 kg
    // is used as it is. With no ideal weight the limit is the target.
    const double targetKg = (ideal && *ideal > lossLimitKg) ? *ideal : lossLimitKg;
    return onCurrentWeight(patient, weightKg, 130 * std::pow(targetKg, 0.40),
                           "Gato obeso: 130 × (peso meta)^0,40, peso meta " + text(roundTo(targetKg, 2)) +
                               " kg (perda de até 20% do peso atual)");
}

// A fixed multiple of the resting energy for one species and situation. The key must match a
// string returned by situationKey, and idealBasis selects which weight feeds the resting formula.
struct FallbackRow {
    Species species;
    std::string_view key;
    double factor;
    bool idealBasis;
    std::string_view source;
};

constexpr std::array<FallbackRow, 8> fallbackTable{{
    {Species::Cao, "obeso", 1.0, true, "Perda de peso: NER do peso ideal × 1,0"},
    {Species::Cao, "filhote_ate_4m", 3.0, false, "Literatura clínica (NER × 3,0)"},
    {Species::Cao, "filhote_4m_mais", 2.0, false, "Literatura clínica (NER × 2,0)"},
    {Species::Cao, "filhote_desmame", 3.25, false,
     "Desmame, 4 a 8 semanas (aula Filhotes, Prof. Velmo: 3 a 3,5 × NER; usado o meio da faixa)"},
    {Species::Gato, "obeso", 0.8, true, "Perda de peso: NER do peso ideal × 0,8"},
    {Species::Gato, "filhote_ate_4m", 2.5, false, "Literatura clínica (NER × 2,5)"},
    {Species::Gato, "filhote_4m_mais", 2.5, false, "Literatura clínica (NER × 2,5)"},
    {Species::Gato, "filhote_desmame", 2.5, false, "Literatura clínica (NER × 2,5)"},
}};

// Records carry both ages; one sent with days only is still a puppy of known age.
std::optional<double> ageInMonths(const PatientInput& patient) {
    // Months win when both ages are known; days serve only as a substitute.
    if (isKnownAge(patient.ageMonths)) return patient.ageMonths;
    if (isKnownAge(patient.ageDays)) return *patient.ageDays / 30.44;
    return std::nullopt;
}

// Names the situation for the fallback table. The condition is examined before the age, so an
// obese puppy is treated as obese. No value means there is no fixed factor to look up.
std::optional<std::string_view> situationKey(const PatientInput& patient, Species species) {
    const auto& condition = patient.condition;
    if (condition == Condition::Lactante) return std::nullopt;
    if (condition == Condition::Exotico) {
        const bool adultCat = species == Species::Gato && isKnownAge(patient.ageMonths) && *patient.ageMonths >= 48;
        return adultCat ? std::optional<std::string_view>("adulto_intacto") : std::nullopt;
    }
    if (condition == Condition::Gestante) return "gestante";
    if (condition == Condition::Obeso) return "obeso";
    if (isPuppyOrKitten(patient)) {
        // Weaning covers days 28 to 55 and must be tested before the months, where the same animal
        // would fall under four months.
        if (isKnownAge(patient.ageDays) && *patient.ageDays >= 28 && *patient.ageDays < 56) return "filhote_desmame";
        const auto months = ageInMonths(patient);
        if (!months) return std::nullopt;
        return *months < 4 ? "filhote_ate_4m" : "filhote_4m_mais";
    }
    if (condition == Condition::Castrado) return "adulto_castrado";
    return "adulto_intacto";
}

// Returns null for a missing key and also for a key without a row, such as gestante.
// maintenanceEnergy then moves on to its remaining rules.
const FallbackRow* fallbackRow(Species species, std::optional<std::string_view> key) {
    if (!key) return nullptr;
    for (const auto& row : fallbackTable) {
        if (row.species == species && row.key == *key) return &row;
    }
    return nullptr;
}

// Multiplies the resting energy of the selected weight by the row's factor. A weaning puppy of 2
// kg has a resting need of about 118 kcal, and × 3.25 gives about 383.
EnergyResult fallback(const PatientInput& patient, const FallbackRow& row) {
    const double weightKg = weightByBasis(patient, row.idealBasis);
    const double restingKcal = restingEnergy(weightKg);
    EnergyResult result;
    result.patientId = patient.id;
    result.weightBasis = row.idealBasis ? "ideal" : "atual";
    result.weightUsedKg = weightKg;
    result.restingKcal = restingKcal;
    result.factor = row.factor;  // exact, where maintenance ÷ NER would miss it by a last bit
    result.factorSource = row.source;
    result.maintenanceKcal = restingKcal * row.factor;
    return result;
}

}  // namespace

// Tries the rules from the most specific to the most general, and the first match returns. Their
// order is part of the result, since one patient can satisfy several. The current weight is
// required even where a later formula uses the ideal one.
EnergyResult maintenanceEnergy(const PatientInput& patient) {
    const double weightKg = requirePositive(patient.currentWeightKg, "Peso atual");
    const Species species = speciesOf(patient);

    if (isNeonateDog(patient)) return neonateMaintenance(patient);
    if (species == Species::Cao && hasCondition(patient, Condition::Gestante) && patient.pregnantWeek) {
        return dogGestation(patient, weightKg);
    }
    // Must come before the growth test and the adult formula, because this age range covers both
    // young and grown cats.
    if (isYoungExoticCat(patient, species)) {
        return onCurrentWeight(patient, weightKg, 1.3 * 100 * std::pow(weightKg, 0.67),
                               "Gato exótico (Maine Coon), 6 meses a 4 anos: 1,3 × 100 × P^0,67");
    }
    if (passesGrowthTest(patient, species)) {
        // For a growing animal the registered ideal weight is read as its expected adult weight.
        if (patient.idealWeightKg) return growthWithAdultWeight(patient, species, weightKg);
        return growthWithoutAdultWeight(patient, species, weightKg, *ageInDays(patient));
    }
    // Placed after growth, so an obese kitten that passes the growth test gets the growth formula
    // and not the weight-loss target.
    if (species == Species::Gato && hasCondition(patient, Condition::Obeso)) return felineObesity(patient, weightKg);
    // Every patient past the puppy or kitten stage ends in this block. A lactating one without
    // week or litter size gets the legacy factor, whose source text asks for the missing data.
    if (!isPuppyOrKitten(patient)) {
        if (hasLactationData(patient)) return lactation(patient, species, weightKg);
        return adultLegacyEnergy(patient);
    }
    // From here on only puppies and kittens that failed the growth test remain, for example a dog
    // too young for it.
    if (const FallbackRow* row = fallbackRow(species, situationKey(patient, species))) return fallback(patient, *row);
    // A nursing puppy-stage record with week and litter size still has its lactation formula.
    if (hasLactationData(patient)) return lactation(patient, species, weightKg);
    if (hasCondition(patient, Condition::Lactante)) {
        throw CalculationInputError(
            "Para lactantes, informe a semana de lactação e o número de filhotes no cadastro (ou o fator energético).");
    }
    // An error is preferred to a guessed energy, and the caller can supply a factor explicitly
    // instead.
    throw CalculationInputError(
        "Esta situação não tem fator padrão (exótico ou filhote sem idade). Informe o fator energético.");
}

}  // namespace pradelo::engine
