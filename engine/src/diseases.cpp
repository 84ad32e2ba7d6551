// A patient's diseases rewriting a requirement profile, and the suggested distribution.
#include "pradelo/engine/diseases.hpp"

#include <algorithm>

#include "pradelo/engine/errors.hpp"

namespace pradelo::engine {

namespace {

template <typename Item>
bool contains(std::span<const Item> list, std::string_view value) {
    // Codes match only when the text is identical. An empty list matches nothing, so a patient
    // without accepted codes gets proposals and no applied change.
    return std::any_of(list.begin(), list.end(), [&](const Item& item) { return item == value; });
}

// The profiles that count for a patient: known, of the patient's species, each once, in the
// patient's order. Unknown codes are collected apart.
std::vector<const DiseaseProfile*> keptProfiles(std::string_view species, std::span<const std::string> codes,
                                                std::vector<std::string>* unknown) {
    std::vector<const DiseaseProfile*> kept;
    for (const auto& code : codes) {
        const auto* profile = diseaseProfile(code);
        if (!profile) {
            // Only a code missing from the catalogue counts as unknown, and a repeated one is
            // recorded each time. A known disease of another species is dropped without a trace.
            if (unknown) unknown->push_back(code);
            continue;
        }
        if (profile->species != species) continue;
        // Comparing addresses is enough to spot a duplicate, since diseaseProfile returns the
        // first matching catalogue entry for the same code.
        if (std::find(kept.begin(), kept.end(), profile) != kept.end()) continue;
        kept.push_back(profile);
    }
    return kept;
}

// Merges the targets of all kept diseases for one code into its strictest range: the largest
// minimum and the smallest maximum. Minimums of 1.5 and 2.0 give 2.0; maximums of 6 and 5 give 5.
DiseaseChange combine(std::string_view code, const RequirementProfile& profile,
                      const std::vector<const DiseaseProfile*>& kept) {
    DiseaseChange change;
    change.code = code;
    if (const auto* row = findRequirement(profile, code)) change.from = row->bound;
    change.to = change.from;
    std::optional<double> targetMin;
    std::optional<double> targetMax;
    for (const auto* disease : kept) {
        for (const auto& target : disease->targets) {
            if (target.code != code) continue;
            if (target.min) targetMin = targetMin ? std::max(*targetMin, *target.min) : *target.min;
            if (target.max) targetMax = targetMax ? std::min(*targetMax, *target.max) : *target.max;
            // The two lists grow together, so the same index in both refers to the same target.
            change.by.push_back(disease->shortName);
            change.notes.push_back(target.note);
        }
    }
    // A disease limit replaces the profile's even when it is looser: a profile minimum of 2 with a
    // disease minimum of 1 becomes 1. A side no disease sets keeps the profile's value.
    if (targetMin) change.to.min = targetMin;
    if (targetMax) change.to.max = targetMax;
    // A limit inherited from the profile gives way when it crosses one set by a disease: 1 to 3
    // with a disease minimum of 4 becomes 4 with no maximum. When diseases set both sides, the
    // crossing stays for applyDiseases to report.
    if (!targetMax && change.to.max && change.to.min && *change.to.max < *change.to.min) change.to.max.reset();
    if (!targetMin && change.to.min && change.to.max && *change.to.min > *change.to.max) change.to.min.reset();
    return change;
}

}  // namespace

std::vector<const DiseaseProfile*> diseaseProfiles(std::string_view species) {
    std::vector<const DiseaseProfile*> list;
    for (const auto& profile : diseaseProfiles()) {
        if (profile.species == species) list.push_back(&profile);
    }
    return list;
}

const DiseaseProfile* diseaseProfile(std::string_view code) noexcept {
    for (const auto& profile : diseaseProfiles()) {
        if (profile.code == code) return &profile;
    }
    return nullptr;
}

AppliedDiseases applyDiseases(std::string_view patientId, std::string_view species, const RequirementProfile& profile,
                              std::span<const std::string> diseaseCodes, std::span<const std::string> acceptedCodes) {
    if (patientId.empty()) throw CalculationInputError("Paciente não informado.");
    AppliedDiseases result;
    result.patientId = std::string(patientId);
    result.profile = profile;
    const auto kept = keptProfiles(species, diseaseCodes, &result.unknown);

    // The order of first appearance here becomes the order of the reported changes.
    std::vector<std::string_view> codes;
    for (const auto* disease : kept) {
        for (const auto& target : disease->targets) {
            if (std::find(codes.begin(), codes.end(), target.code) == codes.end()) codes.push_back(target.code);
        }
    }

    bool anyApplied = false;
    for (const auto code : codes) {
        // The starting bound is read from the untouched input profile, so earlier accepted changes
        // don't leak into it. Refused changes are reported too, with applied left false.
        auto change = combine(code, profile, kept);
        change.applied = contains(acceptedCodes, code);
        if (change.applied) {
            anyApplied = true;
            auto found = std::find_if(result.profile.per1000kcal.begin(), result.profile.per1000kcal.end(),
                                      [&](const RequirementRow& row) { return row.code == code; });
            if (found != result.profile.per1000kcal.end()) {
                found->bound = change.to;
            } else {
                result.profile.per1000kcal.push_back({std::string(code), change.to});
            }
            // After combine, crossed limits can remain only if diseases supplied both of them.
            // They are still written to the profile, and the code is listed as a conflict.
            if (change.to.min && change.to.max && *change.to.min > *change.to.max) result.conflicts.push_back(code);
        }
        result.changes.push_back(std::move(change));
    }

    // With nothing accepted, the profile keeps its own name, while the proposed changes and
    // unknown codes still reach the caller.
    if (kept.empty() || !anyApplied) {
        result.profile = profile;
        return result;
    }
    std::string name = profile.name + " · ";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) name += " + ";
        name += kept[i]->shortName;
    }
    result.profile.name = std::move(name);
    return result;
}

// Tells whether a value meets the original minimum but not the raised one. From 45 to 60, both 45
// and 59.9 qualify, while 60 doesn't. A missing minimum, or one that wasn't raised, gives false.
bool isOptimizedTarget(double valuePer1000kcal, const DiseaseChange& change) noexcept {
    if (!change.from.min || !change.to.min) return false;
    if (!(*change.to.min > *change.from.min)) return false;
    return *change.from.min <= valuePer1000kcal && valuePer1000kcal < *change.to.min;
}

std::optional<MacroDistribution> distributionSuggestion(std::string_view species,
                                                        std::span<const std::string> diseaseCodes) {
    for (const auto& code : diseaseCodes) {
        const auto* profile = diseaseProfile(code);
        // The first disease in the patient's order that has a distribution wins; distributions are
        // not merged.
        if (profile && profile->species == species && profile->distribution) return profile->distribution;
    }
    return std::nullopt;
}

}  // namespace pradelo::engine
