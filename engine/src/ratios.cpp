// Mineral and fatty-acid ratios of a menu, and how adding one food would move them.
#include <cmath>

#include "pradelo/engine/composition.hpp"
#include "pradelo/engine/errors.hpp"

namespace pradelo::engine {

// The row order here is the order of the rows ratioProjection returns. Each row holds a key, a
// label, then the numerator and denominator codes, which are looked up in the nutrient catalog at
// use. The array is static, so the pointer findRatio hands out stays valid.
const std::array<RatioDefinition, 5>& ratioDefinitions() {
    static constexpr std::array<RatioDefinition, 5> ratios{{
        {"calcio_fosforo", "Ca:P", "calcio", "fosforo"},
        {"potassio_sodio", "K:Na", "potassio", "sodio"},
        {"zinco_cobre", "Zn:Cu", "zinco", "cobre"},
        {"omega6_omega3", "Ômega 6:3", "omega6_total", "omega3_total"},
        {"epa_dha", "EPA:DHA", "omega3_epa", "omega3_dha"},
    }};
    return ratios;
}

const RatioDefinition* findRatio(std::string_view key) noexcept {
    for (const auto& ratio : ratioDefinitions()) {
        if (ratio.key == key) return &ratio;
    }
    return nullptr;
}

// Needs data on both sides and a denominator above zero. Writing the test as a negated "greater
// than" also turns a NaN denominator into no value.
std::optional<double> ratioValue(const NutrientAmounts& totals, const RatioDefinition& ratio) {
    const auto& numerator = totals[lookupNutrient(ratio.numerator).index];
    const auto& denominator = totals[lookupNutrient(ratio.denominator).index];
    if (!numerator || !denominator || !(*denominator > 0)) return std::nullopt;
    return *numerator / *denominator;
}

// Gives the reason ratioValue has no result: missing data is reported before a zero denominator,
// and no value here means the ratio can be calculated.
std::optional<std::string_view> ratioAvailability(const Composition& composition, const RatioDefinition& ratio) {
    const auto& numerator = composition.totals[lookupNutrient(ratio.numerator).index];
    const auto& denominator = composition.totals[lookupNutrient(ratio.denominator).index];
    if (!numerator || !denominator) return "sem_dado";
    if (!(*denominator > 0)) return "zero";
    return std::nullopt;
}

// Negative grams are allowed and stand for removing the food. With 300 of a nutrient per 100 g, 50
// g adds 150 and -50 g takes 150 away.
std::vector<RatioProjectionRow> ratioProjection(const Composition& composition, const Food& food, double grams) {
    if (!std::isfinite(grams)) throw CalculationInputError("Quantidade inválida para projetar as relações.");
    NutrientAmounts after = composition.totals;
    for (std::size_t i = 0; i < nutrientCount; ++i) {
        // A nutrient the food has no data for keeps its menu total, while one the menu lacks
        // starts from 0 as soon as the food has data.
        if (!food.per100g[i]) continue;
        // Removing more than the menu holds leaves nothing, never a negative amount.
        after[i] = std::max(0.0, after[i].value_or(0.0) + *food.per100g[i] * grams / 100);
    }
    std::vector<RatioProjectionRow> rows;
    for (const auto& ratio : ratioDefinitions()) {
        RatioProjectionRow row{ratio.key, ratio.label, ratioValue(composition.totals, ratio), ratioValue(after, ratio)};
        // A ratio that has no value both before and after is dropped.
        if (row.before || row.after) rows.push_back(row);
    }
    return rows;
}

}  // namespace pradelo::engine
