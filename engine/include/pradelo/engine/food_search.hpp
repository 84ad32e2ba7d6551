#pragma once
// The foods index of a clinic and its search (food list and the menu editor's picker), and
// the names a food shows to an owner and in the Spanish interface.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pradelo::engine {

// One food row as the backend gives it.
struct FoodRow {
    std::string id;
    std::string name;                    // Portuguese
    std::optional<std::string> nameEs;   // read in the Spanish interface only
    std::string kind = "alimento";
    std::optional<std::string> species;
    std::optional<std::string> clinicId;
    std::optional<std::string> source;
    std::optional<std::string> foodGroup;
    std::string reviewStatus = "validado";
    std::optional<std::string> foodTable;
    bool product = false;                // product_menu_id is set
    bool inactive = false;               // archived, appended only to resolve names
};

struct IndexedFood {
    std::string id;
    std::string name;  // as shown in the interface language
    std::string namePt;
    std::string kind;
    std::optional<std::string> species;
    std::optional<std::string> clinicId;
    std::optional<std::string> source;
    std::string reviewStatus;
    bool product = false;
    std::string table;                  // composition table, "pradelo" when none
    std::optional<std::string> group;   // alimento only
    bool inactive = false;
    std::string key;                    // folded shown name (" | " folded Portuguese when it differs)
    // The key's runs of a–z and 0–9 and their stems, read once when the index is built so that
    // a keystroke only compares.
    std::vector<std::string> tokens;
    std::vector<std::string> tokenStems;
};

// Index entries of the rows that are base foods or the clinic's own (other clinics' rows are
// dropped); language "es" shows name_es or the Spanish rendering of the Portuguese name.
std::vector<IndexedFood> buildFoodIndex(std::span<const FoodRow> rows, std::string_view clinicId,
                                        std::string_view language);

// Accents removed, lower case.
std::string foldFoodKey(std::string_view text);

struct FoodSearchFilters {
    std::optional<std::string> kind;
    std::optional<std::string> group;
    bool productOnly = false;
    std::optional<std::string> species;
    std::optional<std::string> table;  // "todas" or none: every table
    std::string mode = "contem";       // "contem", "comeca", "exata"
    bool listAll = false;
    bool clinicOnly = false;           // only the clinic's own foods
    // Only base foods waiting for a food editor: pending, or with an open correction.
    bool toValidate = false;
    std::vector<std::string> correctionFoodIds;
};

inline constexpr std::size_t defaultSearchLimit = 60;

struct FoodSearchResult {
    std::vector<const IndexedFood*> foods;
    std::vector<int> scores;   // beside foods
    bool approximate = false;  // no food holds every word: the best half-matches
    std::size_t matched = 0;   // matches before the limit
};

// limit 0: no limit.
FoodSearchResult searchFoods(std::span<const IndexedFood> index, std::string_view query,
                             const FoodSearchFilters& filters, std::size_t limit = defaultSearchLimit);

// The name an owner reads: the clinic's own name when set, else the catalog name simplified
// ("Bovino, acém, moído, cozido" → "Acém bovino, moído, cozido").
std::string ownerFoodName(std::string_view name, std::optional<std::string_view> tutorName = std::nullopt);

// The Spanish rendering of a Portuguese food name, phrase by phrase then word by word, each
// replacement in the case pattern of what it replaces.
std::string spanishFoodName(std::string_view name);

}  // namespace pradelo::engine
