#pragma once
// What one engine instance keeps between calls: the resident food store, so that a screen
// recomputing a menu on every keystroke sends only ids and grams, not the food data, and the
// foods index that the food search reads; and each open menu's records under a key, so that a
// keystroke of the menu editor sends the composition and the evaluation to no call.
#include <optional>
#include <string>
#include <unordered_map>

#include "operations.hpp"
#include "pradelo/engine/composition.hpp"
#include "pradelo/engine/evaluation.hpp"
#include "pradelo/engine/food_search.hpp"

namespace pradelo::engine::api {

// One open menu: the records its keyed calls answered, kept as the records a stateless call
// reads back from those answers' texts (see menu_records.hpp), so a keyed call computes on
// exactly what the stateless one would.
struct OpenMenu {
    std::string key;
    Json menu;
    std::optional<Composition> composition;
    std::optional<RequirementProfile> profile;
    std::optional<Evaluation> evaluation;
};

class Session {
public:
    Json call(std::string_view operation, const Json& input);
    TextOutput callText(std::string_view operation, std::string_view inputJson);

    FoodMap& foods() { return foods_; }
    // The clinic's foods index, searched on every keystroke with only the query and filters.
    std::vector<IndexedFood>& foodIndex() { return foodIndex_; }

    std::unordered_map<std::string, OpenMenu>& openMenus() { return openMenus_; }

private:
    // An operation that writes its own text; the answer, or the error object's text.
    TextOutput writeAnswer(const Operation& operation, const Json& input);
    void writeKeyed(const Operation& operation, const std::string& key, const Json& input, JsonWriter& out);

    FoodMap foods_;
    std::unordered_map<std::string, OpenMenu> openMenus_;
    std::vector<IndexedFood> foodIndex_;
};

}  // namespace pradelo::engine::api
