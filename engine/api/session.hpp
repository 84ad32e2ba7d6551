#pragma once
// What one engine instance keeps between calls: the resident food store, so that a screen
// recomputing a menu on every keystroke sends only ids and grams, not the food data, and the
// foods index that the food search reads.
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

private:
    FoodMap foods_;
    std::vector<IndexedFood> foodIndex_;
};

}  // namespace pradelo::engine::api
