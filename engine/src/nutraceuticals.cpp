/*
 * Writes per-kilogram doses as Portuguese text and selects the principal nutraceuticals of a set
 * of pathologies. The selection groups the links by pathology, takes the featured ones first and
 * fills the places left with the most used. All picks meet in one map keyed by id, so a
 * nutraceutical chosen for several pathologies comes out once. Labels are written last, when the
 * reason for each pick can no longer change.
 */
#include "pradelo/engine/nutraceuticals.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "pradelo/engine/numbers.hpp"

namespace pradelo::engine {

namespace {

std::string doseNumber(double value) { return numberToBrazilianText(roundTo(value, 3)); }

// A NaN or infinite dose is treated as not given, so it never reaches the text.
std::optional<double> finiteOrNone(std::optional<double> value) {
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::string usageLabel(double count) {
    if (count <= 0) return "Principal · mais prescrito";
    return "Principal · " + numberToBrazilianText(count) + " receitas no Pradelo";
}

}  // namespace

std::string nutraDoseText(std::optional<double> minPerKg, std::optional<double> maxPerKg, std::string_view unit) {
    const auto min = finiteOrNone(minPerKg);
    const auto max = finiteOrNone(maxPerKg);
    const std::string perKg = " " + std::string(unit) + "/kg";
    // The ends are compared as they will be printed: 1.0001 and 1.0004 both round to 1, so one
    // number is shown instead of "1 a 1".
    if (min && max && roundTo(*min, 3) == roundTo(*max, 3)) return doseNumber(*min) + perKg;
    if (min && max) return doseNumber(*min) + " a " + doseNumber(*max) + perKg;
    if (min) return doseNumber(*min) + perKg;
    if (max) return "até " + doseNumber(*max) + perKg;
    return "sem dose por kg cadastrada";
}

std::vector<PrincipalNutraceutical> principalNutraceuticals(std::span<const NutraLink> links,
                                                            std::span<const NutraUsage> usage,
                                                            const std::optional<std::vector<std::string>>& allowedIds) {
    std::map<std::string, double, std::less<>> counts;
    for (const auto& entry : usage) {
        if (!std::isfinite(entry.count)) continue;
        // If an id is repeated, its last finite count replaces the earlier ones; counts are not
        // added up.
        counts[entry.nutraceuticalId] = entry.count;
    }
    std::set<std::string, std::less<>> allowed;
    if (allowedIds) allowed.insert(allowedIds->begin(), allowedIds->end());
    // No list allows everything, while an empty list allows nothing.
    const auto passes = [&](const NutraLink& link) { return !allowedIds || allowed.contains(link.nutraceuticalId); };
    const auto countOf = [&](std::string_view id) {
        const auto found = counts.find(id);
        return found == counts.end() ? 0.0 : found->second;
    };

    std::map<std::string, std::vector<const NutraLink*>, std::less<>> byPathology;
    for (const auto& link : links)
        if (passes(link)) byPathology[link.pathologyId].push_back(&link);

    std::map<std::string, PrincipalNutraceutical, std::less<>> chosen;
    const auto choose = [&](const std::string& id, PrincipalReason reason) {
        // try_emplace keeps an earlier pick; a later consultant choice may still raise its reason
        // from usage, but usage never replaces the consultant.
        auto [it, inserted] = chosen.try_emplace(id, PrincipalNutraceutical{id, reason, countOf(id), ""});
        if (!inserted && reason == PrincipalReason::Consultant) it->second.reason = reason;
    };

    for (const auto& [pathology, pathologyLinks] : byPathology) {
        std::set<std::string, std::less<>> featured;
        for (const auto* link : pathologyLinks)
            if (link->featured == true) featured.insert(link->nutraceuticalId);
        for (const auto& id : featured) choose(id, PrincipalReason::Consultant);

        // Featured picks are all kept, even beyond the limit. The comparison comes first because
        // the subtraction is unsigned and would wrap around.
        const std::size_t slots = featured.size() >= principalsPerPathology ? 0 : principalsPerPathology - featured.size();
        std::vector<std::string> used;
        for (const auto* link : pathologyLinks) {
            // Only links with featured unset compete by usage; an explicit false keeps that link
            // out however high the count.
            if (link->featured.has_value() || countOf(link->nutraceuticalId) <= 0) continue;
            if (featured.contains(link->nutraceuticalId)) continue;
            if (std::find(used.begin(), used.end(), link->nutraceuticalId) == used.end()) used.push_back(link->nutraceuticalId);
        }
        std::sort(used.begin(), used.end(), [&](const std::string& a, const std::string& b) {
            // Equal counts are ordered by id, so the cut to the free slots does not depend on the
            // order of the links.
            const double ca = countOf(a), cb = countOf(b);
            return ca != cb ? ca > cb : a < b;
        });
        if (used.size() > slots) used.resize(slots);
        for (const auto& id : used) choose(id, PrincipalReason::Usage);
    }

    std::vector<PrincipalNutraceutical> result;
    result.reserve(chosen.size());
    for (auto& [id, principal] : chosen) {
        principal.label = principal.reason == PrincipalReason::Consultant ? "Principal · Prof. Velmo"
                                                                          : usageLabel(principal.usage);
        result.push_back(std::move(principal));
    }
    return result;
}

}  // namespace pradelo::engine
