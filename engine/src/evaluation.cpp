// Judging a composition against a requirement profile, nutrient by nutrient per 1000 kcal.
#include "pradelo/engine/evaluation.hpp"

#include <algorithm>

namespace pradelo::engine {

namespace {

// Position in this array is the numeric value of the CheckStatus, because checkStatusName indexes
// it and parseCheckStatus casts the position back. Reordering one side alone would attach the
// wrong names.
constexpr std::array<std::string_view, 5> statusNames{"sem_dado", "sem_referencia", "abaixo", "acima", "adequado"};

const std::size_t calcioIndex = lookupNutrient("calcio").index;
const std::size_t fosforoIndex = lookupNutrient("fosforo").index;

// The order of the tests matters: absent data wins over an absent reference, and the bounds are
// compared last. Both bounds are inclusive, so a value equal to its minimum or maximum is
// adequate.
CheckStatus statusOf(bool present, double value, const NutrientBound& bound) {
    if (!present) return CheckStatus::SemDado;
    if (!bound.min && !bound.max) return CheckStatus::SemReferencia;
    if (bound.min && value < *bound.min) return CheckStatus::Abaixo;
    if (bound.max && value > *bound.max) return CheckStatus::Acima;
    return CheckStatus::Adequado;
}

// The fatty-acid row of an alias pair stands aside when the profile also lists its omega
// row; the pair is only known once every row was read, so the check is dropped afterwards.
struct AliasSeen {
    std::string_view fattyAcid;
    std::string_view omega;
    // Set while evaluate reads the profile, and consulted once all rows are in.
    bool omegaListed = false;
};

}  // namespace

std::string_view checkStatusName(CheckStatus status) noexcept { return statusNames[static_cast<std::size_t>(status)]; }

std::optional<CheckStatus> parseCheckStatus(std::string_view name) noexcept {
    for (std::size_t i = 0; i < statusNames.size(); ++i) {
        if (statusNames[i] == name) return static_cast<CheckStatus>(i);
    }
    return std::nullopt;
}

const RequirementRow* findRequirement(const RequirementProfile& profile, std::string_view code) noexcept {
    for (const auto& row : profile.per1000kcal) {
        if (row.code == code) return &row;
    }
    return nullptr;
}

// Makes one check per profile row, drops the alias duplicates, and then sorts the remaining codes
// into the below, above and missing lists. The ratios come last and do not depend on the profile.
Evaluation evaluate(const Composition& composition, const RequirementProfile& profile) {
    Evaluation result;
    result.patientId = composition.patientId;
    result.profileId = profile.id;
    result.checks.reserve(profile.per1000kcal.size());

    const auto aliases = aliasPairs();
    std::array<AliasSeen, 4> seen{};
    // Pairs beyond the four that seen can hold are not considered.
    const std::size_t aliasCount = std::min(aliases.size(), seen.size());
    for (std::size_t i = 0; i < aliasCount; ++i) seen[i] = {aliases[i].fattyAcid, aliases[i].omega};

    for (const auto& row : profile.per1000kcal) {
        const auto& nutrient = lookupNutrient(row.code);
        for (std::size_t i = 0; i < aliasCount; ++i) {
            if (nutrient.code == seen[i].omega) seen[i].omegaListed = true;
        }
        NutrientCheck check;
        check.code = nutrient.code;
        check.name = nutrient.name;
        check.unit = nutrient.unit;
        check.index = nutrient.index;
        check.valuePer1000kcal = composition.per1000kcal[nutrient.index].value_or(0.0);
        // Presence is taken from the totals, not from the per 1000 kcal value, so the 0
        // substituted above cannot pass for real data.
        check.status = statusOf(composition.totals[nutrient.index].has_value(), check.valuePer1000kcal, row.bound);
        check.min = row.bound.min;
        check.max = row.bound.max;
        // A nutrient without data has no share of its minimum (its value 0 is only a placeholder).
        if (check.status != CheckStatus::SemDado && row.bound.min && *row.bound.min > 0)
            check.percentOfMin = check.valuePer1000kcal / *row.bound.min * 100;
        result.checks.push_back(check);
    }

    for (std::size_t i = 0; i < aliasCount; ++i) {
        if (!seen[i].omegaListed) continue;
        std::erase_if(result.checks, [&](const NutrientCheck& check) { return check.code == seen[i].fattyAcid; });
    }

    // Runs after the alias rows are erased, so a dropped fatty acid does not show up in these
    // lists either.
    for (const auto& check : result.checks) {
        if (check.status == CheckStatus::Abaixo) result.belowMin.push_back(check.code);
        if (check.status == CheckStatus::Acima) result.aboveMax.push_back(check.code);
        if (check.status == CheckStatus::SemDado) result.missingData.push_back(check.code);
    }

    const auto& definitions = ratioDefinitions();
    for (std::size_t i = 0; i < definitions.size(); ++i)
        result.ratios[i] = ratioValue(composition.totals, definitions[i]);
    // Totals serve as well as energy-scaled amounts here, because a common scale cancels out in a
    // ratio: 1200 mg of calcium over 1000 mg of phosphorus is 1.2. The result stays unset when
    // phosphorus is zero.
    const auto& calcium = composition.totals[calcioIndex];
    const auto& phosphorus = composition.totals[fosforoIndex];
    if (calcium && phosphorus && *phosphorus > 0) result.calciumPhosphorusRatio = *calcium / *phosphorus;
    return result;
}

// Lists nutrients that have a total although at least one food in the menu carries no value for
// them. The codes follow catalog order, not menu order.
std::vector<std::string_view> partialDataCodes(const Composition& composition, const MenuInput& menu,
                                               const FoodMap& foods) {
    std::array<bool, nutrientCount> partial{};
    for (const auto& item : menu.items) {
        // Written as a negation so that a NaN weight is skipped along with zero and negative ones.
        if (!(item.grams > 0)) continue;
        const auto found = foods.find(item.foodId);
        if (found == foods.end()) continue;
        const auto& per100g = found->second.per100g;
        for (std::size_t i = 0; i < nutrientCount; ++i) {
            if (!per100g[i]) partial[i] = true;
        }
    }
    std::vector<std::string_view> codes;
    const auto catalog = nutrientCatalog();
    for (std::size_t i = 0; i < nutrientCount; ++i) {
        // A nutrient without any total is left out, since evaluate already reports it as missing
        // data when the profile lists it.
        if (partial[i] && composition.totals[i]) codes.push_back(catalog[i].code);
    }
    return codes;
}

// Turns a gap per 1000 kcal into an amount per day. With a minimum of 1250, a value of 1000 and
// 800 kcal a day, the result is "falta" with 250 × 800 / 1000 = 200. Other statuses, or a day
// without positive energy, give nothing.
std::optional<DailyShortfall> dailyShortfall(const NutrientCheck& check, double dayKcal) {
    if (!(dayKcal > 0)) return std::nullopt;
    if (check.status == CheckStatus::Abaixo && check.min) {
        return DailyShortfall{"falta", (*check.min - check.valuePer1000kcal) * dayKcal / 1000};
    }
    if (check.status == CheckStatus::Acima && check.max) {
        return DailyShortfall{"passa", (check.valuePer1000kcal - *check.max) * dayKcal / 1000};
    }
    return std::nullopt;
}

}  // namespace pradelo::engine
