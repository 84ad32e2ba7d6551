#pragma once
// What one engine instance keeps between calls: the resident food store, so that a screen
// recomputing a menu on every keystroke sends only ids and grams, not the food data.
#include "operations.hpp"
#include "pradelo/engine/composition.hpp"

namespace pradelo::engine::api {

class Session {
public:
    Json call(std::string_view operation, const Json& input);
    TextOutput callText(std::string_view operation, std::string_view inputJson);

    FoodMap& foods() { return foods_; }

private:
    FoodMap foods_;
};

}  // namespace pradelo::engine::api
