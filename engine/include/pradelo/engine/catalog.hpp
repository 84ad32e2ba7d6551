#pragma once
// The built-in nutrient catalog: 111 nutrients, their lookups, grouping, display order
// and the conversions of typed or label values into the catalog unit per 100 g.
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pradelo::engine {

inline constexpr std::size_t nutrientCount = 111;

struct NutrientDefinition {
    std::string_view code;
    std::string_view name;
    std::string_view unit;    // "kcal", "g", "mg", "mcg" or "UI"
    std::string_view group;   // one of the ten catalog groups
    std::string_view legacy;  // code in the migrated legacy data; empty for purinas
    std::size_t index;        // 0-based catalog position
};

// A code outside the catalog: a plain error, not a calculation input error.
class UnknownNutrientError : public std::runtime_error {
public:
    explicit UnknownNutrientError(std::string_view code)
        : std::runtime_error("Nutriente desconhecido: " + std::string(code)) {}
};

// Every nutrient, in catalog order.
std::span<const NutrientDefinition> nutrientCatalog();

// The definition, or nullptr for a code outside the catalog.
const NutrientDefinition* findNutrient(std::string_view code) noexcept;

// The definition; UnknownNutrientError "Nutriente desconhecido: {code}" otherwise.
const NutrientDefinition& lookupNutrient(std::string_view code);

}  // namespace pradelo::engine
