#pragma once
// A 30-food menu where every food has a value for every nutrient of the catalog: the
// heaviest menu a clinic builds. The Node benchmark builds the same menu (wasm_bench.mjs).
#include <string>

#include "operations.hpp"
#include "patient_input.hpp"
#include "pradelo/engine/composition.hpp"
#include "pradelo/engine/catalog.hpp"

namespace pradelo::engine::bench {

inline constexpr int menuFoodCount = 30;

inline api::Json fixtureFoods() {
    api::Json foods = api::Json::object();
    const auto catalog = nutrientCatalog();
    for (int f = 0; f < menuFoodCount; ++f) {
        api::Json per100g = api::Json::object();
        for (std::size_t n = 0; n < catalog.size(); ++n) {
            per100g[std::string(catalog[n].code)] = static_cast<double>((f + 1) * (static_cast<int>(n) + 3) % 97) + 0.5;
        }
        const std::string id = "food-" + std::to_string(f);
        foods[id] = {{"id", id}, {"name", "Alimento " + std::to_string(f)}, {"per100g", per100g}};
    }
    return foods;
}

inline api::Json fixtureComposeInput(bool withFoods) {
    api::Json items = api::Json::array();
    for (int f = 0; f < menuFoodCount; ++f) items.push_back({{"foodId", "food-" + std::to_string(f)}, {"grams", 10 + f}});
    api::Json input = {{"patient", {{"id", "p1"}, {"species", "cao"}, {"lifeStage", "adulto"}, {"currentWeightKg", 12}}},
                       {"menu", {{"id", "m1"}, {"patientId", "p1"}, {"items", items}}},
                       {"options", {{"atwater", "padrao"}}}};
    if (withFoods) input["foods"] = fixtureFoods();
    return input;
}

// The same menu as typed records, for the benchmarks that skip the JSON boundary.
struct TypedMenu {
    PatientInput patient;
    MenuInput menu;
};

inline TypedMenu fixtureTypedMenu() {
    const auto input = fixtureComposeInput(false);
    TypedMenu typed{api::parsePatientInput(input["patient"]), {"m1", "p1", {}}};
    for (const auto& item : input["menu"]["items"]) typed.menu.items.push_back({item["foodId"], item["grams"], ""});
    return typed;
}

}  // namespace pradelo::engine::bench
