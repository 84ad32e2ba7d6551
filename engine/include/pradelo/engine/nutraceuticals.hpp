#pragma once
// The nutraceutical catalog's rules: the dose text of a row and the principal
// nutraceuticals of the selected pathologies (consultant's choice first, then usage).
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pradelo::engine {

// "2 mg/kg", "1 a 2,5 mg/kg", "até 3 UI/kg" or "sem dose por kg cadastrada"; numbers with
// at most 3 decimals and a decimal comma.
std::string nutraDoseText(std::optional<double> minPerKg, std::optional<double> maxPerKg, std::string_view unit);

struct NutraLink {
    std::string pathologyId;
    std::string nutraceuticalId;
    std::optional<bool> featured;  // true = consultant's choice, false = never, none = undecided
};

struct NutraUsage {
    std::string nutraceuticalId;
    double count = 0;
};

enum class PrincipalReason { Consultant, Usage };

struct PrincipalNutraceutical {
    std::string nutraceuticalId;
    PrincipalReason reason = PrincipalReason::Usage;
    double usage = 0;  // prescriptions counted for it (0 when unknown)
    std::string label;  // "Principal · Prof. Velmo", "Principal · {k} receitas no Pradelo"
};

// At most five per pathology: every featured link, then the undecided links with usage above
// zero by usage descending and id ascending. Only links whose nutraceutical is in allowedIds
// count (none given = all). Across pathologies a nutraceutical is principal when it is for any
// of them, the consultant's reason winning. Ordered by nutraceutical id.
std::vector<PrincipalNutraceutical> principalNutraceuticals(std::span<const NutraLink> links,
                                                            std::span<const NutraUsage> usage,
                                                            const std::optional<std::vector<std::string>>& allowedIds);

inline constexpr std::size_t principalsPerPathology = 5;

}  // namespace pradelo::engine
