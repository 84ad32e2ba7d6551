/*
 * Turns a patient's menu into nutrient totals, energy and derived ratios. compose scales each
 * food's per-100 g record by the item's grams, sums the results, computes energy from the
 * macronutrient totals and then calls fillDerivedMaps, which divides by those sums and so has to
 * run after them. The same loop collects the items that mineralMatterEstimate turns into an ash
 * figure. carbohydrateByDifference stands apart and works on one set of proximate values. An
 * absent nutrient stays an empty optional, distinct from a known zero.
 */
#include "pradelo/engine/composition.hpp"

#include <cmath>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"

namespace pradelo::engine {

namespace {

std::size_t indexOf(std::string_view code) { return lookupNutrient(code).index; }

const std::size_t energia = indexOf("energia");
const std::size_t umidade = indexOf("umidade");
const std::size_t proteina = indexOf("proteina");
const std::size_t gorduraTotal = indexOf("gordura_total");
const std::size_t carboidrato = indexOf("carboidrato");
const std::size_t materiaMineral = indexOf("materia_mineral");

double valueOrZero(const std::optional<double>& amount) { return amount.value_or(0.0); }

void addOnce(std::vector<std::string>& list, const std::string& id) {
    for (const auto& existing : list) {
        if (existing == id) return;
    }
    list.push_back(id);
}

[[noreturn]] void refuseGrams(const MenuItem& item) {
    const std::string grams = item.gramsText.empty() ? numberToText(item.grams) : item.gramsText;
    throw CalculationInputError("Quantidade inválida para o alimento " + item.foodId + ": " + grams + " g.");
}

}  // namespace

void fillDerivedMaps(Composition& c) {
    // Without a moisture total this equals the full weight; the clamp keeps it from going negative
    // when moisture exceeds the weight.
    c.dryMatterGrams = std::max(0.0, c.totalGrams - valueOrZero(c.totals[umidade]));
    const auto catalog = nutrientCatalog();
    const bool hasMoisture = c.totals[umidade].has_value();
    for (std::size_t i = 0; i < nutrientCount; ++i) {
        const auto& total = c.totals[i];
        if (!total) continue;
        if (c.energyKcal > 0) c.per1000kcal[i] = *total * 1000 / c.energyKcal;
        // A percentage needs mass over mass, so nutrients in other units are skipped. With 400 g
        // of food, 300 g of moisture and 25 g of protein, dry matter is 100 g and protein 25%.
        if (c.dryMatterGrams > 0 && i != umidade && catalog[i].unit == "g") {
            c.dryMatterPercent[i] = *total / c.dryMatterGrams * 100;
        }
        if (c.totalGrams > 0) c.per100gAsFed[i] = *total / c.totalGrams * 100;
        if (hasMoisture && c.dryMatterGrams > 0 && i != umidade) c.per100gDryMatter[i] = *total / c.dryMatterGrams * 100;
    }
}

AtwaterFactors atwaterFactors(AtwaterSet set) {
    if (set == AtwaterSet::Padrao) return {4, 9, 4};
    return {3.5, 8.5, 3.5};
}

std::string_view atwaterName(AtwaterSet set) { return set == AtwaterSet::Padrao ? "padrao" : "modificado"; }

Composition compose(const PatientInput& patient, const MenuInput& menu, const FoodMap& foods, AtwaterSet atwater) {
    if (menu.patientId != patient.id) throw PatientMismatchError(menu.patientId, patient.id);

    Composition c;
    c.patientId = patient.id;
    c.menuId = menu.id;
    c.atwater = atwater;
    std::vector<MineralMatterItem> counted;
    counted.reserve(menu.items.size());

    for (const auto& item : menu.items) {
        // NaN, infinity and negatives abort the composition. Zero passes and still marks the
        // food's known nutrients as present with 0.
        if (!std::isfinite(item.grams) || item.grams < 0) refuseGrams(item);
        const auto found = foods.find(item.foodId);
        if (found == foods.end()) {
            // A food absent from the map adds no weight or nutrients, and appears here once per
            // menu item that names it.
            c.missingFoods.push_back(item.foodId);
            continue;
        }
        const Food& food = found->second;
        if (!food.unknownNutrientCode.empty()) throw UnknownNutrientError(food.unknownNutrientCode);
        c.totalGrams += item.grams;
        for (std::size_t i = 0; i < nutrientCount; ++i) {
            const auto& amount = food.per100g[i];
            if (!amount) continue;
            c.totals[i] = valueOrZero(c.totals[i]) + *amount * item.grams / 100;
        }
        // Stores a pointer into foods, which outlives the estimate made below.
        counted.push_back({item.foodId, item.grams, &food.per100g});
    }

    const auto factors = atwaterFactors(atwater);
    c.energyKcal = valueOrZero(c.totals[proteina]) * factors.protein + valueOrZero(c.totals[gorduraTotal]) * factors.fat +
                   valueOrZero(c.totals[carboidrato]) * factors.carbohydrate;
    c.declaredEnergyKcal = valueOrZero(c.totals[energia]);
    fillDerivedMaps(c);
    c.mineralMatter = mineralMatterEstimate(counted);
    return c;
}

MineralMatterEstimate mineralMatterEstimate(const std::vector<MineralMatterItem>& items) {
    MineralMatterEstimate estimate;
    double ashGrams = 0;
    bool anyCounted = false;
    for (const auto& item : items) {
        // Written as a negation so NaN is skipped too.
        if (!(item.grams > 0) || !item.per100g) continue;
        const auto& per100g = *item.per100g;
        double ash = 0;
        if (per100g[materiaMineral]) {
            ash = *per100g[materiaMineral];
        } else if (per100g[umidade] && per100g[proteina] && per100g[gorduraTotal]) {
            // By difference; a clearly negative result means the record does not add up.
            const double byDifference =
                100 - *per100g[umidade] - *per100g[proteina] - *per100g[gorduraTotal] - valueOrZero(per100g[carboidrato]);
            // The tolerance ignores floating-point noise. Moisture 70, protein 20 and fat 12 give
            // -2: the food is listed, yet still counts with ash 0.
            if (byDifference < -0.000000001) addOnce(estimate.negative, item.foodId);
            ash = std::max(0.0, byDifference);
        } else {
            addOnce(estimate.noData, item.foodId);
            continue;
        }
        anyCounted = true;
        ashGrams += item.grams * ash / 100;
    }
    estimate.ok = anyCounted;
    if (anyCounted) estimate.grams = roundTo(ashGrams, 9);
    return estimate;
}

CarbohydrateByDifference carbohydrateByDifference(const ProximateValues& values) {
    const std::pair<std::string_view, const std::optional<double>*> parts[] = {
        {"protein", &values.protein}, {"ash", &values.ash}, {"fat", &values.fat},
        {"fiber", &values.fiber},     {"moisture", &values.moisture},
    };
    CarbohydrateByDifference result;
    double sum = 0;
    for (const auto& [key, value] : parts) {
        // A recorded 0 is accepted; one missing, non-finite or negative part is enough to prevent
        // a result.
        if (!*value || !std::isfinite(**value) || **value < 0) {
            result.missing.push_back(key);
            continue;
        }
        sum += **value;
    }
    if (!result.missing.empty()) return result;
    result.ok = true;
    // Rounding first keeps tiny floating-point residue from setting negative. A sum of 105 gives
    // raw -5, value 0 and negative true.
    result.raw = roundTo(100 - sum, 9);
    result.value = std::max(0.0, result.raw);
    result.negative = result.raw < 0;
    return result;
}

}  // namespace pradelo::engine
