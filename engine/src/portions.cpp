// Daily portions and the energy distribution of a composed menu.
#include <cmath>

#include "pradelo/engine/composition.hpp"
#include "pradelo/engine/errors.hpp"

namespace pradelo::engine {

namespace {

// Accepts only whole numbers from 1 up: 2 passes, while 0, 2.5, NaN and infinity throw, so the
// divisions by mealsPerDay never meet zero.
void requireMeals(double mealsPerDay) {
    if (!std::isfinite(mealsPerDay) || mealsPerDay < 1 || std::floor(mealsPerDay) != mealsPerDay) {
        throw CalculationInputError("Número de refeições inválido.");
    }
}

// Resolved once during static initialisation, so energyDistribution indexes the totals without
// looking names up on each call.
const std::size_t proteina = lookupNutrient("proteina").index;
const std::size_t gorduraTotal = lookupNutrient("gordura_total").index;
const std::size_t carboidrato = lookupNutrient("carboidrato").index;

}  // namespace

DailyPortion dailyPortionForEnergy(const Composition& composition, double targetKcal, double mealsPerDay) {
    // The negated comparison refuses NaN along with zero and negatives; this energy is the divisor
    // of the scale.
    if (!(composition.energyKcal > 0)) throw CalculationInputError("O cardápio não tem energia.");
    if (!std::isfinite(targetKcal) || targetKcal <= 0) throw CalculationInputError("A energia desejada deve ser maior que zero.");
    requireMeals(mealsPerDay);
    DailyPortion portion;
    portion.patientId = composition.patientId;
    // For a 1000 g menu of 800 kcal and a target of 400 kcal, scale is 0.5: 500 g per day, or 250
    // g at each of two meals.
    portion.scale = targetKcal / composition.energyKcal;
    portion.gramsPerDay = composition.totalGrams * portion.scale;
    portion.gramsPerMeal = portion.gramsPerDay / mealsPerDay;
    return portion;
}

// Works in the opposite direction to dailyPortionForEnergy: the grams are given, and the scale and
// energy follow from them.
DailyPortion dailyPortionFixed(const Composition& composition, double portionGrams, double mealsPerDay) {
    if (!(composition.totalGrams > 0)) throw CalculationInputError("O cardápio não tem alimentos.");
    if (!std::isfinite(portionGrams) || portionGrams <= 0) throw CalculationInputError("A porção diária deve ser maior que zero.");
    requireMeals(mealsPerDay);
    DailyPortion portion;
    portion.patientId = composition.patientId;
    portion.gramsPerDay = portionGrams;
    portion.gramsPerMeal = portionGrams / mealsPerDay;
    portion.scale = portionGrams / composition.totalGrams;
    portion.kcalPerDay = composition.energyKcal * portion.scale;
    return portion;
}

EnergyDistribution energyDistribution(const Composition& composition) {
    if (!(composition.energyKcal > 0)) throw CalculationInputError("O cardápio não tem energia.");
    const auto factors = atwaterFactors(composition.atwater);
    const auto share = [&](std::size_t index, double factor) {
        // A nutrient without a total counts as 0 %. With 50 g, a factor of 4 and 800 kcal, the
        // share is 50 * 4 / 800 * 100 = 25 %.
        return composition.totals[index].value_or(0.0) * factor / composition.energyKcal * 100;
    };
    return {composition.patientId, share(proteina, factors.protein), share(gorduraTotal, factors.fat),
            share(carboidrato, factors.carbohydrate)};
}

// Both limits are inclusive. A missing percent is judged as 0, so it reads "abaixo" against a
// minimum above zero.
std::string_view distributionStatus(std::optional<double> percent, const PercentRange& target) {
    if (!target.min && !target.max) return "sem_referencia";
    const double value = percent.value_or(0.0);
    if (target.min && value < *target.min) return "abaixo";
    if (target.max && value > *target.max) return "acima";
    return "adequado";
}

}  // namespace pradelo::engine
