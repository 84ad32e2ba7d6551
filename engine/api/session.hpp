#pragma once
// What one engine instance keeps between calls: the resident food store, so that a screen
// recomputing a menu on every keystroke sends only ids and grams, not the food data, and the
// foods index that the food search reads; and each open menu's records under a key, so that a
// keystroke of the menu editor sends the composition and the evaluation to no call.
#include <string>
#include <unordered_map>

#include "operations.hpp"
#include "pradelo/engine/composition.hpp"
#include "pradelo/engine/food_search.hpp"

namespace pradelo::engine::api {

class Session {
public:
    Json call(std::string_view operation, const Json& input);
    TextOutput callText(std::string_view operation, std::string_view inputJson);

    FoodMap& foods() { return foods_; }
    // The clinic's foods index, searched on every keystroke with only the query and filters.
    std::vector<IndexedFood>& foodIndex() { return foodIndex_; }

    // One open menu: the records its keyed calls stored, exactly as the stateless calls answer
    // them, so a keyed call reads the same input as the stateless one would.
    struct OpenMenu {
        Json menu;
        Json composition;
        Json profile;
        Json evaluation;
    };
    std::unordered_map<std::string, OpenMenu>& openMenus() { return openMenus_; }

private:
    Json callKeyed(const Operation& operation, const std::string& key, const Json& input);

    FoodMap foods_;
    std::unordered_map<std::string, OpenMenu> openMenus_;
    std::vector<IndexedFood> foodIndex_;
};

}  // namespace pradelo::engine::api
