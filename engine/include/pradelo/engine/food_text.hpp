#pragma once
// Reading foods by their Portuguese names: the food group a name belongs to, and the
// patient's food restrictions ("Não pode comer") as clean entries and as hits on a name.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pradelo::engine {

struct FoodGroup {
    std::string code;
    std::string label;
};

// The eleven groups in display order (carnes … outros).
std::span<const FoodGroup> foodGroups();
bool isFoodGroup(std::string_view code);

// How to prepare the foods of a group at home: soaking, cooking time and keeping, each absent
// when it does not apply. Short and conservative; the printed menu shows the groups it uses.
struct PreparationGuide {
    std::string group;
    std::string label;
    std::optional<std::string> soaking;
    std::optional<std::string> cooking;
    std::optional<std::string> storage;
};

// The guides of the given groups, in display order; groups without advice are left out.
std::vector<PreparationGuide> preparationGuide(std::span<const std::string> groups);

// The group a food name reads as; none when the kind is not "alimento".
std::optional<std::string> groupByName(std::string_view name, std::string_view kind = "alimento");

struct FoodForGroup {
    std::string name;
    std::string kind = "alimento";
    std::optional<std::string> foodGroup;  // as stored
};

// The stored group when it is one of the eleven, else the group by name; none for other kinds.
std::optional<std::string> groupOfFood(const FoodForGroup& food);

// Restriction text folded for comparison: accents removed, lower case, every run of
// characters other than a–z and 0–9 as one space, trimmed.
std::string normalizeRestriction(std::string_view text);

// The typed restriction list as entries: split at commas, semicolons and line breaks,
// trimmed, inner spaces collapsed, repeated restrictions kept once (first spelling),
// each at most 60 characters.
std::vector<std::string> cleanRestrictions(std::string_view text);

// The entries that occur in the food name as whole words or phrases (plural with "s" or
// "es" included), in the entries' order.
std::vector<std::string> restrictionsHit(std::string_view foodName, std::span<const std::string> entries);

}  // namespace pradelo::engine
