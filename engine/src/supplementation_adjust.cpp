// Targeted adjustment of a menu: the grams of one food that bring nutrients to a density
// per 1000 kcal, the factors that resize a whole recipe and the rounding of grams.
#include <algorithm>
#include <cmath>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"
#include "pradelo/engine/supplementation.hpp"

namespace pradelo::engine {

namespace {

// Solves how many grams of one food bring a nutrient to a wanted density per 1000 kcal, counting
// the energy the food itself adds. fineTuneOne solves a single target; fineTuneSeveral and
// fineTuneCandidates solve each target separately, choose one amount and then judge all targets
// again at that amount. Targets that cannot or need not be solved come back as results with a
// reason, while invalid input throws. The remaining functions compute factors for resizing a menu
// by energy or weight and round small gram amounts.
const std::size_t proteina = lookupNutrient("proteina").index;
const std::size_t gorduraTotal = lookupNutrient("gordura_total").index;
const std::size_t carboidrato = lookupNutrient("carboidrato").index;

// Leaves ok at its default and fills in a reason code and a message; callers test ok before using
// addGrams.
FineTuneResult refused(const Composition& composition, std::string_view reason, std::string_view message) {
    FineTuneResult result;
    result.patientId = composition.patientId;
    result.reason = reason;
    result.message = message;
    return result;
}

// The menu's value per 1000 kcal after adding grams of the food (0 without energy).
double valueAfter(double total, double energy, double amountPer100g, double kcalPer100g, double grams) {
    const double newEnergy = energy + grams * kcalPer100g / 100;
    if (!(newEnergy > 0)) return 0;
    return (total + grams * amountPer100g / 100) * 1000 / newEnergy;
}

double currentValue(const Composition& composition, std::size_t index) {
    if (!(composition.energyKcal > 0)) return 0;
    // A nutrient without a total counts as 0 here.
    return composition.totals[index].value_or(0) * 1000 / composition.energyKcal;
}

void requireEnergy(const Composition& composition) {
    // The negated comparison also catches NaN, which a plain <= 0 test would let through.
    if (!(composition.energyKcal > 0)) throw CalculationInputError("O cardápio ainda não tem energia para ajustar.");
}

void requireTarget(double targetKcal) {
    if (!(targetKcal > 0) || !std::isfinite(targetKcal)) throw CalculationInputError("Informe a meta de energia (kcal/dia).");
}

}  // namespace

// A missing macronutrient contributes no energy. The Atwater set should be that of the composition
// being adjusted, as the callers here pass it, so that both energies are on the same basis.
double foodEnergyPer100g(const Food& food, AtwaterSet atwater) {
    const auto factors = atwaterFactors(atwater);
    return food.per100g[proteina].value_or(0) * factors.protein + food.per100g[gorduraTotal].value_or(0) * factors.fat +
           food.per100g[carboidrato].value_or(0) * factors.carbohydrate;
}

// Finds x such that the density after adding x grams equals the target s. A negative result means
// grams to remove, and it is returned when removableGrams allows it.
FineTuneResult fineTuneOne(const Composition& composition, const Food& food, std::string_view code, double desiredPer1000kcal,
                           double removableGrams) {
    const double s = desiredPer1000kcal;
    if (!(s > 0) || !std::isfinite(s)) throw CalculationInputError("Informe o valor desejado por 1.000 kcal.");
    const auto& nutrient = lookupNutrient(code);
    const auto& amount = food.per100g[nutrient.index];
    if (!amount) return refused(composition, "sem_dado", "Este alimento não tem dado desse nutriente.");

    const double c = composition.totals[nutrient.index].value_or(0);
    const double energy = composition.energyKcal;
    const double k = foodEnergyPer100g(food, composition.atwater);
    const double a = *amount;
    // Setting (c + x·a/100) · 1000 / (energy + x·k/100) = s and isolating x gives these two lines.
    // p is what one gram brings beyond what its own energy requires at density s. With energy
    // 1000, c 300, s 500, a 850 and k 100, p is 8.5 − 0.5 = 8 and x is 200 / 8 = 25 g.
    const double p = a / 100 - s * k / 100000;
    const double x = p != 0 ? (s * energy / 1000 - c) / p : 0;

    const auto solved = [&](double grams) {
        FineTuneResult result;
        result.patientId = composition.patientId;
        result.ok = true;
        result.addGrams = grams;
        // Recomputed from the grams with the same formula the previews use, rather than echoing
        // the wanted value.
        result.resultPer1000kcal = valueAfter(c, energy, a, k, grams);
        return result;
    };

    if (energy > 0 && c * 1000 / energy >= s) {
        const double current = c * 1000 / energy;
        // Removal needs an excess above 0.5% and a food denser in the nutrient than the target (p
        // > 0); taking out a poorer food would raise the density. In the example above with c at
        // 580, x is −10, so 10 g must come out.
        if (removableGrams > 0 && current > s * 1.005 && p > 0) {
            // The tiny margin lets a removal of exactly the whole available amount survive
            // floating-point error.
            if (-x <= removableGrams + 0.000000001) return solved(x);
            return refused(composition, "impossivel",
                           "Mesmo tirando todo este alimento, o cardápio continua acima: o nutriente vem de outros alimentos.");
        }
        return refused(composition, "ja_atingido", "O cardápio já chega a esse valor.");
    }
    // The menu is below the target here, and a food with p at or below zero does not close the
    // gap: its energy demands at least as much of the nutrient as it brings.
    if (p <= 0) {
        return refused(composition, "impossivel",
                       "Este alimento não tem o nutriente em quantidade suficiente para a energia que traz: escolha outro.");
    }
    // A menu without energy has no value per 1000 kcal: no amount of this food gives the target
    // exactly unless the menu ends with energy.
    if (!(energy + x * k / 100 > 0)) {
        return refused(composition, "impossivel", "O cardápio ainda não tem energia para ajustar.");
    }
    return solved(x);
}

// Shows the densities for an amount chosen by the caller, without solving anything; grams may be
// negative, since finiteness is the one condition on it.
FineTunePreview fineTuneOnePreview(const Composition& composition, const Food& food, std::span<const std::string> codes,
                                   double grams) {
    if (!std::isfinite(grams)) throw CalculationInputError("Informe os gramas.");
    const double k = foodEnergyPer100g(food, composition.atwater);
    FineTunePreview preview{composition.patientId, {}};
    preview.values.reserve(codes.size());
    for (const auto& code : codes) {
        const auto& nutrient = lookupNutrient(code);
        const auto& amount = food.per100g[nutrient.index];
        // Without data the effect of the food is unknown, so the value is empty. At 0 grams the
        // food has no effect and the current density can still be shown.
        if (!amount && grams != 0) {
            preview.values.emplace_back(nutrient.code, std::nullopt);
            continue;
        }
        preview.values.emplace_back(nutrient.code, valueAfter(composition.totals[nutrient.index].value_or(0),
                                                              composition.energyKcal, amount.value_or(0), k, grams));
    }
    return preview;
}

namespace {

// The rows of a several-nutrient adjustment after adding `grams` of the food.
std::vector<FineTuneRow> rowsAfter(const Composition& composition, const Food& food, std::span<const FineTuneTarget> targets,
                                   const std::vector<FineTuneResult>& solves, double grams) {
    const double k = foodEnergyPer100g(food, composition.atwater);
    std::vector<FineTuneRow> rows;
    rows.reserve(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto& target = targets[i];
        const auto& nutrient = lookupNutrient(target.code);
        FineTuneRow row{nutrient.code, currentValue(composition, nutrient.index), std::nullopt, target.targetPer1000kcal, ""};
        const auto& amount = food.per100g[nutrient.index];
        if (!amount) {
            row.status = "sem_dado";
            rows.push_back(row);
            continue;
        }
        const double after =
            valueAfter(composition.totals[nutrient.index].value_or(0), composition.energyKcal, *amount, k, grams);
        row.afterPer1000kcal = after;
        // Exceeding the maximum takes precedence over having reached the target, so reachedCount
        // does not count such a row.
        if (target.maxPer1000kcal && after > *target.maxPer1000kcal) {
            row.status = "acima_maximo";
        } else if (after < target.targetPer1000kcal * (1 - 0.000001)) {
            // The relative margin of one millionth absorbs rounding: for a target of 500, 499.9995
            // still counts as reached. A target met before can also land here when the food's
            // energy dilutes it.
            row.status = "abaixo";
        } else {
            // The target is met at this amount; a refused solve means the food was not needed for
            // it.
            row.status = solves[i].ok ? "atingido" : "ja_atingido";
        }
        rows.push_back(row);
    }
    return rows;
}

// Keeps refusals in the list too, so that positions still match those of targets.
std::vector<FineTuneResult> solveEach(const Composition& composition, const Food& food, std::span<const FineTuneTarget> targets) {
    std::vector<FineTuneResult> solves;
    solves.reserve(targets.size());
    for (const auto& target : targets) solves.push_back(fineTuneOne(composition, food, target.code, target.targetPer1000kcal));
    return solves;
}

std::size_t reachedCount(const std::vector<FineTuneRow>& rows) {
    return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const FineTuneRow& row) {
        return row.status == "atingido" || row.status == "ja_atingido";
    }));
}

}  // namespace

// Uses the largest solved amount. A solvable food is denser than the target, so grams beyond those
// needed for a smaller solve keep that target met, though they may pass its maximum: needs of 25 g
// and 40 g give 40 g. If nothing is solved, grams stays 0 and the rows describe the current menu.
FineTuneSeveral fineTuneSeveral(const Composition& composition, const Food& food, std::span<const FineTuneTarget> targets) {
    const auto solves = solveEach(composition, food, targets);
    double grams = 0;
    bool anySolved = false;
    for (const auto& solve : solves) {
        if (!solve.ok) continue;
        grams = anySolved ? std::max(grams, solve.addGrams) : solve.addGrams;
        anySolved = true;
    }
    const double k = foodEnergyPer100g(food, composition.atwater);
    return {composition.patientId, grams, grams * k / 100, rowsAfter(composition, food, targets, solves, grams)};
}

std::vector<FineTuneCandidate> fineTuneCandidates(const Composition& composition, std::span<const Food> foods,
                                                  std::span<const FineTuneTarget> targets) {
    std::vector<FineTuneCandidate> candidates;
    const auto calcium = std::find_if(targets.begin(), targets.end(), [](const FineTuneTarget& target) { return target.code == "calcio"; });
    for (const auto& food : foods) {
        const auto solves = solveEach(composition, food, targets);
        std::optional<std::size_t> driver;
        for (std::size_t i = 0; i < solves.size(); ++i) {
            // The driver is the target needing the most grams; on a tie the earlier target keeps
            // the place.
            if (solves[i].ok && (!driver || solves[i].addGrams > solves[*driver].addGrams)) driver = i;
        }
        // Foods that solve no target, or need no added grams, are not proposed.
        if (!driver || !(solves[*driver].addGrams > 0)) continue;
        double grams = solves[*driver].addGrams;
        auto rows = rowsAfter(composition, food, targets, solves, grams);
        // Calcium drives when its own grams keep every selected nutrient within its maximum.
        if (calcium != targets.end()) {
            const auto at = static_cast<std::size_t>(calcium - targets.begin());
            // The driver has the largest amount, so switching to calcium cannot increase the
            // grams, but it may leave other targets below. The rows are therefore rebuilt at
            // calcium's amount before deciding.
            if (at != *driver && solves[at].ok && solves[at].addGrams > 0) {
                auto calciumRows = rowsAfter(composition, food, targets, solves, solves[at].addGrams);
                const bool withinMax = std::none_of(calciumRows.begin(), calciumRows.end(), [](const FineTuneRow& row) {
                    return row.status == "acima_maximo";
                });
                if (withinMax) {
                    driver = at;
                    grams = solves[at].addGrams;
                    rows = std::move(calciumRows);
                }
            }
        }
        const double k = foodEnergyPer100g(food, composition.atwater);
        // Counted after the possible switch to calcium, so the ranking matches the rows returned,
        // and before rows is moved away.
        const std::size_t reached = reachedCount(rows);
        candidates.push_back({food.id, targets[*driver].code, reached, {composition.patientId, grams, grams * k / 100, std::move(rows)}});
    }
    // Most targets reached first, then the fewest grams; ties keep the order the foods came in.
    std::stable_sort(candidates.begin(), candidates.end(), [](const FineTuneCandidate& a, const FineTuneCandidate& b) {
        if (a.reached != b.reached) return a.reached > b.reached;
        return a.result.addGrams < b.result.addGrams;
    });
    return candidates;
}

ScalingFactor energyScalingFactor(const Composition& composition, double targetKcal) {
    requireEnergy(composition);
    requireTarget(targetKcal);
    return {composition.patientId, targetKcal / composition.energyKcal};
}

// Keeps the supplements fixed and resizes just the foods. With a 1000 kcal menu, 100 kcal of it
// from supplements, and a goal of 820, the factor is 720 / 900 = 0.8. Without a supplement value
// the whole menu is scaled.
ScalingFactor easyFactor(const Composition& composition, double targetKcal, std::optional<double> supplementKcal) {
    if (!supplementKcal) return energyScalingFactor(composition, targetKcal);
    requireEnergy(composition);
    requireTarget(targetKcal);
    const double supplement = std::isfinite(*supplementKcal) ? std::max(0.0, *supplementKcal) : 0;
    const double foodEnergy = composition.energyKcal - supplement;
    // Also prevents a division by almost nothing, which would give an enormous factor.
    if (!(foodEnergy > 0.01)) {
        throw CalculationInputError("Só os suplementos têm energia no cardápio: inclua alimentos para ajustar as calorias.");
    }
    // Otherwise the factor would be zero or negative.
    if (!(targetKcal - supplement > 0)) {
        throw CalculationInputError("Os suplementos sozinhos já passam da meta de energia: diminua o suplemento antes do Easy.");
    }
    return {composition.patientId, (targetKcal - supplement) / foodEnergy};
}

// Here the ratio is by weight: 300 g wanted from a 400 g menu gives 0.75.
ScalingFactor weightScalingFactor(const Composition& composition, double wantedGrams) {
    if (!(composition.totalGrams > 0)) throw CalculationInputError("O cardápio ainda não tem quantidades para ajustar.");
    if (!(wantedGrams > 0) || !std::isfinite(wantedGrams)) throw CalculationInputError("Informe o peso total desejado (g).");
    return {composition.patientId, wantedGrams / composition.totalGrams};
}

void requireScalingFactor(double factor) {
    if (!std::isfinite(factor) || !(factor > 0)) throw CalculationInputError("Fator de ajuste inválido.");
}

// Amounts that are not positive and finite become 0, so this cannot be used to round grams to
// remove.
double roundGrams(double grams) {
    if (!std::isfinite(grams) || !(grams > 0)) return 0;
    if (grams >= 1) return roundTo(grams, 2);
    // Below 1 g the decimals grow as the amount shrinks, keeping about four significant digits up
    // to six decimals: 0.0123456 has a logarithm floor of −2, so it gets 5 decimals and becomes
    // 0.01235. Two fixed decimals would erase very small doses.
    const int decimals = std::min(6, std::max(2, 3 - static_cast<int>(std::floor(std::log10(grams)))));
    return roundTo(grams, decimals);
}

}  // namespace pradelo::engine
