/*
 * Chooses where an operation's records come from, the call's own input or the open menu, and
 * clears non-finite numbers out of computed records. For an open menu, requireStored() has to run
 * before compositionOf(), profileOf() and evaluationOf(), because these dereference the stored
 * record without a check. A record sent in the input wins over the stored one.
 */
#include "menu_records.hpp"

#include <cmath>
#include <stdexcept>

#include "input.hpp"

namespace pradelo::engine::api {

namespace {

double finiteOrZero(double value) { return std::isfinite(value) ? value : 0; }

void dropNonFinite(std::optional<double>& value) {
    if (value && !std::isfinite(*value)) value.reset();
}

void dropNonFinite(NutrientAmounts& amounts) {
    for (auto& amount : amounts) dropNonFinite(amount);
}

bool sends(const Json& input, const OpenMenu* open, std::string_view name) {
    // Without an open menu the input is the only source. With one, the key's mere presence counts,
    // so even an explicit null is taken as sent.
    return !open || input.contains(name);
}

}  // namespace

Composition readBack(Composition c) {
    // Plain numbers fall back to 0, while optional ones become absent.
    c.totalGrams = finiteOrZero(c.totalGrams);
    c.energyKcal = finiteOrZero(c.energyKcal);
    c.declaredEnergyKcal = finiteOrZero(c.declaredEnergyKcal);
    dropNonFinite(c.totals);
    auto& mineral = c.mineralMatter;
    // When the mineral result is not ok, its grams are forced to 0 and its negative list is
    // emptied, whatever they held.
    mineral.grams = mineral.ok ? finiteOrZero(mineral.grams) : 0;
    if (!mineral.ok) mineral.negative.clear();
    // Runs last, so that the maps are filled from the cleaned numbers.
    fillDerivedMaps(c);
    return c;
}

RequirementProfile readBack(RequirementProfile profile) {
    for (auto& row : profile.per1000kcal) {
        // An infinite or NaN bound becomes no bound at all, not 0.
        dropNonFinite(row.bound.min);
        dropNonFinite(row.bound.max);
    }
    return profile;
}

Evaluation readBack(Evaluation evaluation) {
    for (auto& check : evaluation.checks) {
        check.valuePer1000kcal = finiteOrZero(check.valuePer1000kcal);
        dropNonFinite(check.min);
        dropNonFinite(check.max);
        dropNonFinite(check.percentOfMin);
    }
    for (auto& ratio : evaluation.ratios) dropNonFinite(ratio);
    dropNonFinite(evaluation.calciumPhosphorusRatio);
    return evaluation;
}

void requireStored(const Json& input, const OpenMenu* open, StoredUse use) {
    if (!open) return;
    const auto require = [&](bool used, bool stored, std::string_view name) {
        // Passes if the operation does not use the record, the menu has it, or the call sends it.
        if (!used || stored || input.contains(name)) return;
        throw std::runtime_error("O cardápio aberto \"" + open->key + "\" ainda não tem " + std::string(name) + ".");
    };
    require(use.composition, open->composition.has_value(), "composition");
    require(use.profile, open->profile.has_value(), "profile");
    require(use.evaluation, open->evaluation.has_value(), "evaluation");
    // The menu is raw JSON, not an optional, so null marks it as not stored.
    require(use.menu, !open->menu.is_null(), "menu");
}

const Composition& compositionOf(const Json& input, const OpenMenu* open, std::optional<Composition>& parsed) {
    if (!sends(input, open, "composition")) return *open->composition;
    // The caller owns parsed and must keep it alive as long as the returned reference. The parser
    // gets the whole input, not just the field.
    return parsed.emplace(parseCompositionRecord(input));
}

const RequirementProfile& profileOf(const Json& input, const OpenMenu* open, std::optional<RequirementProfile>& parsed) {
    if (!sends(input, open, "profile")) return *open->profile;
    return parsed.emplace(parseRequirementProfile(input));
}

const Evaluation& evaluationOf(const Json& input, const OpenMenu* open, std::optional<Evaluation>& parsed) {
    if (!sends(input, open, "evaluation")) return *open->evaluation;
    return parsed.emplace(parseEvaluation(input));
}

const Json& menuOf(const Json& input, const OpenMenu* open) {
    if (!sends(input, open, "menu")) return open->menu;
    // With no open menu and no key, this returns the undefined value and does not refuse.
    return field(input, "menu");
}

}  // namespace pradelo::engine::api
