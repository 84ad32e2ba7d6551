// The daily nutrient table, the commercial food share and the foods without data of a group.
#include "pradelo/engine/supplementation.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"

namespace pradelo::engine {

namespace {

// Turns the per-1000-kcal checks of an evaluation into daily amounts, with the gap to the minimum,
// the excess over the maximum and a proposed supplement. The table is built in a fixed order: rows
// from the checks, extra rows for some unchecked nutrients, the fiber target, the discount of sums
// against their parts, then the sort. Absent optionals pass through the subtractions, so a missing
// amount does not become a zero gap. Separate functions scale the commercial food to the day's
// energy, list foods without data for a group and recompute ratios with supplements added.
const std::size_t umidade = lookupNutrient("umidade").index;
const std::size_t biotina = lookupNutrient("biotina").index;

// −100 brings the target down to zero and 5000 raises it to 51 times the minimum; NaN and
// infinities are rejected.
bool percentInRange(double pct) { return std::isfinite(pct) && pct >= -100 && pct <= 5000; }

// Empty when either side is unknown, which callers must keep distinct from 0, meaning "known and
// no gap".
std::optional<double> positivePart(const std::optional<double>& a, const std::optional<double>& b) {
    if (!a || !b) return std::nullopt;
    return std::max(0.0, *a - *b);
}

// An unknown group gets the position one past the last, so it sorts after the known ones and
// indexes the spare slot of Lookups::groupPct.
std::size_t groupPosition(std::string_view group) {
    const auto groups = summaryGroups();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].code == group) return i;
    }
    return groups.size();
}

// The percentages and partial codes laid out by catalog position, read once per table.
struct Lookups {
    std::array<std::optional<double>, nutrientCount> ownPct{};
    std::vector<std::optional<double>> groupPct;  // by summary group position
    double allPct = 0;
    std::array<bool, nutrientCount> partial{};
};

Lookups lookups(const SupplementPercentages& percentages, std::span<const std::string> partialCodes) {
    Lookups l;
    l.allPct = percentages.all;
    // The extra slot belongs to groupPosition's "unknown" result; without it, an unknown group
    // code would write past the end of the vector.
    l.groupPct.resize(summaryGroups().size() + 1);
    for (const auto& [code, pct] : percentages.nutrients) {
        if (const auto* nutrient = findNutrient(code)) l.ownPct[nutrient->index] = pct;
    }
    for (const auto& [group, pct] : percentages.groups) l.groupPct[groupPosition(group)] = pct;
    for (const auto& code : partialCodes) {
        if (const auto* nutrient = findNutrient(code)) l.partial[nutrient->index] = true;
    }
    return l;
}

// The percentage of a nutrient: its own, else its summary group's, else the one for all.
double percentageFor(const NutrientCheck& check, std::size_t group, const Lookups& l) {
    // A check may carry an index outside the catalog, so the bound is tested before the array is
    // read; such a check falls through to its group or the general percentage.
    if (check.index < nutrientCount && l.ownPct[check.index]) return *l.ownPct[check.index];
    if (group < l.groupPct.size() && l.groupPct[group]) return *l.groupPct[group];
    return l.allPct;
}

// Multiplies the per-1000-kcal limits and menu value by perDay (the day's kcal / 1000). The
// deficit is measured against the minimum, while the supplement is measured against the target,
// which is the minimum adjusted by the chosen percentage.
DailyNutrientRow checkRow(const NutrientCheck& check, const Composition& composition, double perDay, const Lookups& l) {
    DailyNutrientRow row;
    row.code = check.code;
    row.name = check.name;
    row.unit = check.unit;
    row.group = summaryGroup(check.code);
    row.hasRequirement = check.min || check.max;
    if (check.min) row.minPerDay = *check.min * perDay;
    if (check.max) row.maxPerDay = *check.max * perDay;
    const bool hasData = check.status != CheckStatus::SemDado;
    // With SemDado the menu amount stays empty, and positivePart then leaves deficit, excess and
    // supplement empty too, instead of proposing the whole target.
    if (hasData) row.menuPerDay = check.valuePer1000kcal * perDay;
    row.status = checkStatusName(check.status);
    row.deficitPerDay = positivePart(row.minPerDay, row.menuPerDay);
    row.excessPerDay = positivePart(row.menuPerDay, row.maxPerDay);
    row.restrictPerDay = row.excessPerDay;
    if (row.minPerDay) {
        const double pct = percentageFor(check, groupPosition(row.group), l);
        // The general percentage is checked up front by dailyNutrientTable; a nutrient's or
        // group's own percentage is checked here, when a row with a minimum uses it.
        if (!percentInRange(pct)) {
            throw CalculationInputError("Porcentagem fora da faixa em " + std::string(check.name) +
                                        " (de −100% a +5.000%).");
        }
        row.pct = pct;
        // For example, a minimum of 100 per 1000 kcal on an 800 kcal day is 80; with 25% the
        // target is 100, and a menu with 70 gets a supplement of 30 and a deficit of 10.
        row.targetPerDay = *row.minPerDay * (1 + pct / 100);
        // The 0.05% margin keeps rounding from flagging a target equal to the maximum: with a
        // maximum of 100, 100.04 passes and 100.06 is flagged.
        row.aboveMax = row.maxPerDay && *row.targetPerDay > *row.maxPerDay * 1.0005;
        row.supplementPerDay = positivePart(row.targetPerDay, row.menuPerDay);
    }
    row.partial = hasData && check.index < nutrientCount && l.partial[check.index];
    if (check.index < nutrientCount) row.dmPercent = composition.dryMatterPercent[check.index];
    return row;
}

// Row for a nutrient the evaluation did not check, so it has no limits, target or supplement. The
// caller must have confirmed that per1000kcal holds a value, since it is dereferenced here.
DailyNutrientRow extraRow(const NutrientDefinition& nutrient, const Composition& composition, double perDay,
                          const Lookups& l) {
    DailyNutrientRow row;
    row.code = nutrient.code;
    row.name = nutrient.name;
    row.unit = nutrient.unit;
    row.group = summaryGroup(nutrient.code);
    row.menuPerDay = *composition.per1000kcal[nutrient.index] * perDay;
    row.status = "sem_exigencia";
    row.partial = l.partial[nutrient.index];
    row.dmPercent = composition.dryMatterPercent[nutrient.index];
    return row;
}

// Replaces the target, supplement and restriction of the fiber row with ones based on dry matter;
// its deficit and excess still refer to the minimum and maximum.
void applyFiberTarget(DailyNutrientRow& fiber, const Composition& composition, double dayKcal, double fiberDmPct) {
    if (!std::isfinite(fiberDmPct) || fiberDmPct < 0 || fiberDmPct > 80) {
        throw CalculationInputError("Fibra na matéria seca: use de 0% a 80%.");
    }
    if (!composition.totals[umidade] || !(composition.dryMatterGrams > 0)) {
        throw CalculationInputError("Sem dado de umidade nos alimentos: não dá para calcular a fibra na matéria seca.");
    }
    // The composition may cover a different energy than the day, so its dry matter is scaled
    // first. With 120 g of dry matter in 500 kcal and a 1000 kcal day, the day has 240 g, and a
    // 10% target is 24 g of fiber.
    const double scale = composition.energyKcal > 0 ? dayKcal / composition.energyKcal : 0;
    const double dailyDryMatter = composition.dryMatterGrams * scale;
    fiber.targetDmPercent = fiberDmPct;
    fiber.targetPerDay = fiberDmPct / 100 * dailyDryMatter;
    fiber.supplementPerDay = positivePart(fiber.targetPerDay, fiber.menuPerDay);
    fiber.restrictPerDay = positivePart(fiber.menuPerDay, fiber.targetPerDay);
}

// A sum nutrient does not propose again what its parts already propose.
void discountSumParts(std::vector<DailyNutrientRow>& rows) {
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    // Maps catalog index to position in rows, so it holds only while rows is not reordered; this
    // is why the discount runs before sortForDisplay.
    std::array<std::size_t, nutrientCount> rowAt;
    rowAt.fill(none);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (const auto* nutrient = findNutrient(rows[i].code)) rowAt[nutrient->index] = i;
    }
    // New values are held back until every sum is computed. Writing them at once would let a sum
    // that is also a part of another sum be counted with its already discounted supplement.
    std::vector<std::pair<std::size_t, double>> discounted;
    for (const auto& sum : sumNutrients()) {
        const std::size_t sumRow = rowAt[lookupNutrient(sum.code).index];
        if (sumRow == none || !rows[sumRow].supplementPerDay) continue;
        double parts = 0;
        for (const auto part : sum.parts) {
            const std::size_t partRow = rowAt[lookupNutrient(part).index];
            if (partRow != none && rows[partRow].supplementPerDay) parts += *rows[partRow].supplementPerDay;
        }
        // A sum needing 5 whose parts propose 2 and 1 keeps 2; if the parts propose 6, it keeps 0.
        discounted.emplace_back(sumRow, std::max(0.0, *rows[sumRow].supplementPerDay - parts));
    }
    for (const auto& [row, value] : discounted) rows[row].supplementPerDay = value;
}

// Summary group order, then catalog position (codes outside the catalog last).
void sortForDisplay(std::vector<DailyNutrientRow>& rows) {
    std::vector<std::pair<std::size_t, std::size_t>> keys;  // key, original position
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto* nutrient = findNutrient(rows[i].code);
        const std::size_t position = nutrient ? nutrient->index : nutrientCount;
        // Position can equal nutrientCount for codes outside the catalog, so each group spans
        // nutrientCount + 1 keys. With 40 nutrients, group 2 ends at 2 * 41 + 40 = 122 and group 3
        // starts at 123, without overlap.
        keys.emplace_back(groupPosition(rows[i].group) * (nutrientCount + 1) + position, i);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DailyNutrientRow> sorted;
    sorted.reserve(rows.size());
    // Each position appears once in keys, so no row is moved from twice.
    for (const auto& [key, position] : keys) sorted.push_back(std::move(rows[position]));
    rows = std::move(sorted);
}

}  // namespace

// Evaluation and composition must belong to the same patient, and an empty id is refused even when
// both are empty. Invalid input throws before any row is built, except for the percentages and
// fiber target, which are checked when applied.
DailyNutrientTable dailyNutrientTable(const Evaluation& evaluation, const Composition& composition, double dayKcal,
                                      const SupplementPercentages& percentages, std::span<const std::string> partialCodes) {
    if (evaluation.patientId.empty() || evaluation.patientId != composition.patientId) {
        throw CalculationInputError("Avaliação e cardápio de pacientes diferentes.");
    }
    if (!(dayKcal > 0) || !std::isfinite(dayKcal)) {
        throw CalculationInputError("O cardápio precisa ter energia para calcular a tabela de nutrientes.");
    }
    if (!percentInRange(percentages.all)) {
        throw CalculationInputError("Porcentagem para todos fora da faixa (de −100% a +5.000%).");
    }
    const double perDay = dayKcal / 1000;
    DailyNutrientTable table{composition.patientId, dayKcal, {}};
    table.rows.reserve(evaluation.checks.size() + 16);

    const Lookups l = lookups(percentages, partialCodes);
    // Marks the checked nutrients so the catalog pass below does not add a second row for them.
    std::array<bool, nutrientCount> evaluated{};
    for (const auto& check : evaluation.checks) {
        if (check.index < nutrientCount) evaluated[check.index] = true;
        table.rows.push_back(checkRow(check, composition, perDay, l));
    }
    for (const auto& nutrient : nutrientCatalog()) {
        if (evaluated[nutrient.index] || !composition.per1000kcal[nutrient.index]) continue;
        const auto group = summaryGroup(nutrient.code);
        // Among unchecked nutrients with menu data, just the fiber and omega groups and biotin are
        // worth a row.
        if (group != "fibras" && group != "omegas" && nutrient.index != biotina) continue;
        table.rows.push_back(extraRow(nutrient, composition, perDay, l));
    }

    // Must come before discountSumParts, which reads the supplement this step may replace.
    if (percentages.fiberDmPct) {
        const auto fiber = std::find_if(table.rows.begin(), table.rows.end(),
                                        [](const DailyNutrientRow& row) { return row.code == "fibra_total"; });
        if (fiber != table.rows.end()) applyFiberTarget(*fiber, composition, dayKcal, *percentages.fiberDmPct);
    }
    discountSumParts(table.rows);
    sortForDisplay(table.rows);
    return table;
}

// Answers what the day would provide if the commercial food supplied all its energy, and
// separately what part of the menu's energy it supplies now. Both compositions must use the same
// Atwater factors, or their energies could not be compared.
CommercialFoodShare commercialFoodShare(const Composition& commercial, const Composition& menu, double dayKcal) {
    if (commercial.patientId != menu.patientId) throw CalculationInputError("Ração e cardápio de pacientes diferentes.");
    if (commercial.atwater != menu.atwater) throw CalculationInputError("Ração e cardápio com fatores de energia diferentes.");
    if (!(dayKcal > 0) || !std::isfinite(dayKcal)) throw CalculationInputError("O cardápio precisa ter energia.");
    if (!(commercial.energyKcal > 0)) {
        throw CalculationInputError("A ração do cardápio não tem energia (proteína, gordura e carboidrato sem cadastro).");
    }
    // A commercial part of 100 g and 400 kcal on an 800 kcal day gives a scale of 2, so 200 g and
    // doubled nutrients; in a 500 kcal menu its share is 80%.
    const double scale = dayKcal / commercial.energyKcal;
    CommercialFoodShare share{menu.patientId, dayKcal, commercial.totalGrams * scale, 0, {}};
    for (std::size_t i = 0; i < nutrientCount; ++i) {
        if (commercial.totals[i]) share.perDay[i] = *commercial.totals[i] * scale;
    }
    share.sharePct = menu.energyKcal > 0 ? std::min(100.0, commercial.energyKcal / menu.energyKcal * 100) : 0;
    return share;
}

// A food is listed when it has no value for any evaluated nutrient of the group; a single known
// value, even zero, keeps it out.
std::vector<std::string> foodsWithoutGroupData(std::span<const Food> foods, std::string_view group,
                                               std::span<const std::string> evaluatedCodes) {
    std::vector<std::size_t> groupCodes;
    for (const auto& code : evaluatedCodes) {
        const auto* nutrient = findNutrient(code);
        if (nutrient && summaryGroup(code) == group) groupCodes.push_back(nutrient->index);
    }
    std::vector<std::string> ids;
    // any_of over an empty list is false, so without this return every food would be reported.
    if (groupCodes.empty()) return ids;
    for (const auto& food : foods) {
        const bool hasAny = std::any_of(groupCodes.begin(), groupCodes.end(),
                                        [&](std::size_t index) { return food.per100g[index].has_value(); });
        if (!hasAny) ids.push_back(food.id);
    }
    return ids;
}

// Adds each supplement to its menu amount before taking the ratios. Rows with an unknown code or
// without a finite menu amount are skipped, even if they carry a supplement.
std::array<std::optional<double>, 5> supplementedRatios(std::span<const DailyAmount> rows) {
    NutrientAmounts amounts{};
    for (const auto& row : rows) {
        const auto* nutrient = findNutrient(row.code);
        if (!nutrient || !row.menuPerDay || !std::isfinite(*row.menuPerDay)) continue;
        const double supplement = row.supplementPerDay && std::isfinite(*row.supplementPerDay) ? std::max(0.0, *row.supplementPerDay) : 0;
        amounts[nutrient->index] = *row.menuPerDay + supplement;
    }
    std::array<std::optional<double>, 5> ratios{};
    const auto& definitions = ratioDefinitions();
    // The result has five slots and one is written per definition, so ratioDefinitions() must not
    // grow past five without widening the array.
    for (std::size_t i = 0; i < definitions.size(); ++i) ratios[i] = ratioValue(amounts, definitions[i]);
    return ratios;
}

}  // namespace pradelo::engine
