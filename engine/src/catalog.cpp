#include "pradelo/engine/catalog.hpp"

#include <algorithm>
#include <array>

namespace pradelo::engine {

namespace {

struct Row {
    std::string_view code, name, unit, group, legacy;
};

constexpr Row rows[] = {
#include "../data/nutrients.inc"
};
static_assert(std::size(rows) == nutrientCount);

struct Catalog {
    std::array<NutrientDefinition, nutrientCount> definitions{};
    std::array<const NutrientDefinition*, nutrientCount> byCode{};  // sorted by code for binary search

    Catalog() {
        for (std::size_t i = 0; i < nutrientCount; ++i) {
            const auto& row = rows[i];
            definitions[i] = {row.code, row.name, row.unit, row.group, row.legacy, i};
            byCode[i] = &definitions[i];
        }
        std::sort(byCode.begin(), byCode.end(), [](auto* a, auto* b) { return a->code < b->code; });
    }
};

const Catalog& catalog() {
    static const Catalog instance;
    return instance;
}

}  // namespace

std::span<const NutrientDefinition> nutrientCatalog() { return catalog().definitions; }

const NutrientDefinition* findNutrient(std::string_view code) noexcept {
    const auto& byCode = catalog().byCode;
    const auto found = std::lower_bound(byCode.begin(), byCode.end(), code,
                                        [](const NutrientDefinition* d, std::string_view c) { return d->code < c; });
    return (found != byCode.end() && (*found)->code == code) ? *found : nullptr;
}

const NutrientDefinition& lookupNutrient(std::string_view code) {
    const auto* definition = findNutrient(code);
    if (!definition) throw UnknownNutrientError(code);
    return *definition;
}

}  // namespace pradelo::engine
