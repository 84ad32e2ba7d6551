// The smaller checks around an evaluation: mineral ratio ranges, Ca:P, the protein minimum,
// the ideal amino-acid proportion and the predicted urine pH.
#include <cmath>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/evaluation.hpp"

namespace pradelo::engine {

namespace {

// Absorbs floating-point noise at the limits: a ratio of 2.0000000001 against a maximum of 2 is
// still "ok".
constexpr double ratioTolerance = 0.000000001;

// The three numbers are the lower limit, the upper limit and the ratio to aim for, which
// calciumPhosphorusCheck multiplies by the phosphorus.
constexpr RatioTarget calciumPhosphorusAdult{"calcio_fosforo", 1, 2, 1.3, "FEDIAF 2024 (N): adulto 1:1 a 2:1", false};
constexpr RatioTarget calciumPhosphorusKitten{
    "calcio_fosforo", 1, 1.5, 1.2, "FEDIAF 2024 (N): gato em crescimento até 1,5:1", false};
constexpr RatioTarget calciumPhosphorusPuppy{
    "calcio_fosforo", 1, 1.6, 1.3, "FEDIAF 2024 (N): cão em crescimento inicial até 1,6:1", false};
constexpr RatioTarget potassiumSodiumCat{
    "potassio_sodio", 3, 7, 5, "Prof. Velmo Arant (20/11/2026): gatos 3:1 a 7:1 (faixa orientativa)", false};
constexpr RatioTarget potassiumSodiumDog{
    "potassio_sodio", 1.5, 6, 3.5, "Prof. Velmo Arant (26/11/2026): cães 1,5:1 a 6:1", false};
constexpr RatioTarget zincCopper{"zinco_cobre", 8, 16, 12, "Prof. Velmo Arant (17/11/2026): 8:1 a 16:1", false};
// With a lower limit of 0, a non-negative ratio can never come out as "baixa"; just the upper
// limit of 10 has an effect.
constexpr RatioTarget omegaSixThree{
    "omega6_omega3", 0, 10, 5, "Prof. Velmo Arant (17/11/2026): acima de 10:1 em vermelho, como sugestão", true};

// Amounts relative to lysine, which is 100 for both species, so a dog's 22 for tryptophan means 22
// parts per 100 of lysine.
struct IdealProportion {
    std::string_view code;
    double dog;
    double cat;
};

constexpr std::array<IdealProportion, 10> idealProportions{{
    {"lisina", 100, 100},
    {"metionina_cistina", 64, 100},
    {"triptofano", 22, 19},
    {"arginina", 71, 112},
    {"isoleucina", 57, 63},
    {"leucina", 100, 150},
    {"valina", 75, 75},
    {"treonina", 67, 87},
    {"histidina", 29, 38},
    {"fenilalanina_tirosina", 100, 122},
}};

// Own value when finite; for a sum nutrient without one, the sum of its parts when all are finite.
std::optional<double> currentAmount(std::string_view code, const NutrientAmounts& amounts) {
    const auto& own = amounts[lookupNutrient(code).index];
    if (own && std::isfinite(*own)) return own;
    for (const auto& sum : sumNutrients()) {
        if (sum.code != code) continue;
        double total = 0;
        for (const auto part : sum.parts) {
            const auto& value = amounts[lookupNutrient(part).index];
            // One unknown part makes the whole sum unknown, because a partial sum would look like
            // a real but too low amount.
            if (!value || !std::isfinite(*value)) return std::nullopt;
            total += *value;
        }
        return total;
    }
    return std::nullopt;
}

// The coefficient applies to grams per kg of dry matter. Positive terms raise the base excess and
// negative ones lower it.
struct UrineTerm {
    std::string_view code;
    double coefficient;
};

constexpr std::array<UrineTerm, 8> urineTerms{{
    {"calcio", 49.9},
    {"magnesio", 82.3},
    {"sodio", 43.5},
    {"potassio", 25.6},
    {"fosforo", -64.6},
    {"metionina", -13.4},
    {"cistina", -16.6},
    {"cloro", -28.3},
}};

// Chloride the foods carry without a registered value: 1000 mg per 1000 kcal.
constexpr double intrinsicChloridePer1000kcal = 1000;

const std::size_t umidadeIndex = lookupNutrient("umidade").index;
const std::size_t cloroIndex = lookupNutrient("cloro").index;

}  // namespace

// A missing life stage counts as adult, and any species other than Gato gets the dog ranges.
// Growth changes the calcium to phosphorus range alone.
std::array<RatioTarget, 4> ratioTargets(Species species, std::optional<std::string_view> lifeStage) {
    const std::string_view stage = lifeStage.value_or("adulto");
    const bool growing = stage == "filhote" || stage == "neonato";
    const bool cat = species == Species::Gato;
    const RatioTarget& calciumPhosphorus =
        !growing ? calciumPhosphorusAdult : (cat ? calciumPhosphorusKitten : calciumPhosphorusPuppy);
    return {calciumPhosphorus, cat ? potassiumSodiumCat : potassiumSodiumDog, zincCopper, omegaSixThree};
}

const RatioTarget& adultCalciumPhosphorusTarget() noexcept { return calciumPhosphorusAdult; }

std::string_view ratioStatus(double ratio, const RatioTarget& target) noexcept {
    if (ratio < target.min - ratioTolerance) return "baixa";
    if (ratio > target.max + ratioTolerance) return "alta";
    return "ok";
}

// Besides the ratio and its status, gives the calcium that would meet the target at the present
// phosphorus. For an adult with 900 of calcium and 1000 of phosphorus, that is 0.9, "baixa" and
// 1000 × 1.3 = 1300.
std::optional<CalciumPhosphorusCheck> calciumPhosphorusCheck(std::optional<double> calcium,
                                                             std::optional<double> phosphorus,
                                                             const RatioTarget& target) {
    if (!calcium || !phosphorus || !std::isfinite(*calcium) || !std::isfinite(*phosphorus)) return std::nullopt;
    // Zero calcium is a valid input with ratio 0, while zero phosphorus would divide by zero.
    if (*phosphorus <= 0 || *calcium < 0) return std::nullopt;
    const double ratio = *calcium / *phosphorus;
    return CalciumPhosphorusCheck{ratio, ratioStatus(ratio, target), *phosphorus * target.target};
}

std::optional<ProteinMinimum> proteinMinimum(std::string_view species, double proteinPercent) {
    double min = 0;
    if (species == "cao") {
        min = 23;
    } else if (species == "gato") {
        min = 25;
    } else {
        return std::nullopt;
    }
    // The comparison is strict: a dog at exactly 23 percent meets the minimum.
    return ProteinMinimum{proteinPercent < min, min};
}

// Finds the lysine level at which all ten amino acids fit the ideal proportion without lowering
// any of them, then derives each row's final amount and supplement from it.
IdealAminoAcids idealAminoAcids(std::string_view species, const NutrientAmounts& amountsPerDay,
                                const NutrientAmounts& targets) {
    if (species != "cao" && species != "gato") {
        throw CalculationInputError("Proporção ideal de aminoácidos: só para cães e gatos.");
    }
    const bool cat = species == "gato";
    IdealAminoAcids result;
    result.species = std::string(species);
    result.rows.reserve(idealProportions.size());
    for (const auto& ideal : idealProportions) {
        AminoAcidRow row;
        row.code = ideal.code;
        row.proportion = cat ? ideal.cat : ideal.dog;
        row.current = currentAmount(ideal.code, amountsPerDay);
        const auto& target = targets[lookupNutrient(ideal.code).index];
        if (target && std::isfinite(*target)) row.target = target;
        if (!row.current) result.missing.push_back(ideal.code);
        result.rows.push_back(row);
    }
    // The scale needs every current amount, so with a gap the rows go back without final amounts
    // or supplements, and missing names the codes.
    if (!result.missing.empty()) return result;

    std::size_t limiting = 0;
    double lysineFinal = 0;
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        const auto& row = result.rows[i];
        // Converts a row to the lysine it implies, from the larger of its current amount and
        // target. For a dog without targets, 960 of metionina_cistina gives 960 / 0.64 = 1500; if
        // lysine itself is 1200, the scale becomes 1500 and lysine needs a supplement of 300.
        const double equivalent = std::max(*row.current, row.target.value_or(0.0)) / (row.proportion / 100);
        // On a tie the earlier row keeps the limiting mark.
        if (i == 0 || equivalent > lysineFinal) {
            lysineFinal = equivalent;
            limiting = i;
        }
    }
    result.lysineFinal = lysineFinal;
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        auto& row = result.rows[i];
        row.final = lysineFinal * row.proportion / 100;
        // The scale is at least each row's own equivalent, so the difference can be negative by
        // rounding alone, and the clamp removes that.
        row.supplement = std::max(0.0, *row.final - *row.current);
        row.limiting = i == limiting;
    }
    return result;
}

// Estimates pH from the mineral base excess of the dry matter. The checks run in a fixed order,
// and the first that fails decides the status; a menu of another patient throws instead.
UrinePh urinePh(std::string_view patientId, std::string_view species, const Composition& composition) {
    if (composition.patientId != patientId) throw CalculationInputError("Cardápio de outro paciente.");
    UrinePh result;
    result.patientId = std::string(patientId);
    if (species != "cao" && species != "gato") {
        result.status = "sem_formula";
        return result;
    }
    if (!(composition.dryMatterGrams > 0) || !composition.totals[umidadeIndex]) {
        result.status = "sem_umidade";
        return result;
    }
    double baseExcess = 0;
    for (const auto& term : urineTerms) {
        std::optional<double> totalMg;
        if (term.code == "cloro") {
            if (composition.energyKcal > 0) {
                // The intrinsic part follows from energy, so 500 kcal adds 500 mg. An unregistered
                // chloride counts as 0, and chloride is reported missing just when the energy is
                // not positive.
                const ChlorideSplit split{composition.energyKcal * intrinsicChloridePer1000kcal / 1000,
                                          composition.totals[cloroIndex].value_or(0.0)};
                result.chlorideMg = split;
                totalMg = split.intrinsic + split.registered;
            }
        } else {
            totalMg = composition.totals[lookupNutrient(term.code).index];
        }
        if (!totalMg) {
            result.missing.push_back(term.code);
            continue;
        }
        // Milligrams become grams and the dry matter becomes kilograms: 2000 mg in 250 g is 2 /
        // 0.25 = 8 g per kg.
        const double gramsPerKg = *totalMg / 1000 / (composition.dryMatterGrams / 1000);
        result.gPerKgDm.push_back({term.code, gramsPerKg});
        baseExcess += term.coefficient * gramsPerKg;
    }
    // gPerKgDm keeps the terms that were known, but no pH is derived from an incomplete sum.
    if (!result.missing.empty()) {
        result.status = "sem_dado";
        return result;
    }
    result.status = "ok";
    result.eb = baseExcess;
    // A base excess of 100 gives 6.269 + 0.36 - 0.03 = 6.599. The curve flattens as the excess
    // grows and peaks at 600.
    result.ph = 6.269 + 0.0036 * baseExcess - 0.000003 * baseExcess * baseExcess;
    return result;
}

}  // namespace pradelo::engine
