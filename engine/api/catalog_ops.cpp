// JSON edge of the catalog unit: parsing and nothing else.
//
// Shapes:
//   nutrientCatalog {}                    → { nutrients: [{code, name, unit, group, legacy}] in catalog order,
//                                             groups: [{code, label}] (the ten, display order),
//                                             summaryGroups: [{code, label}] (the seven, display order),
//                                             sums: [{code, parts: [code]}],
//                                             aliases: [{fattyAcid, omega}] }
//   lookupNutrient {code}                 → {code, name, unit, group, legacy}
//   sortKey {code, species?}              → integer; with a species, the key of a table filtered by group
//   filteredGroup {code, species?}        → group code a table filtered by group lists the nutrient under
//   summaryGroup {code}                   → summary group code ("outros" for codes outside the catalog)
//   acceptedUnits {code}                  → [unit], default first
//   basisFactor {basis?, portionGrams?}   → number
//   convertEntered {code, value, unit, basis?, portionGrams?} → amount per 100 g in the catalog unit
//   gramsPer100g {code, amount}           → number, or null for UI and kcal nutrients
//   isOver100g {code, amount}             → boolean
//   convertLabel {entries: [{code, value, unit, basis?}]}
//                                         → { values: {code: amount}, issues: [{code, kind}] }

#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/catalog.hpp"

namespace pradelo::engine::api {

namespace {

// Species of a table filtered by group: absent for a table of the whole catalog. Unlike a
// patient's species, an empty text is refused too.
std::optional<Species> filterSpecies(const Json& input) {
    const auto code = optionalText(input, "species");
    if (!code) return std::nullopt;
    if (const auto species = speciesFromCode(*code)) return species;
    refuse("species", field(input, "species"));
}

// A portion weight that is not a number counts as missing: the portion basis refuses it.
std::optional<double> portionGrams(const Json& input) {
    return numberIfAny(input, "portionGrams");
}

std::string basisOrDefault(const Json& input) { return optionalText(input, "basis").value_or("100g"); }

// A text that is not refused when mistyped: a non-text value becomes the text JavaScript
// would show ("undefined", "5"), which the conversions then reject as unit or code.
std::string looseText(const Json& entry, std::string_view key) {
    const Json& value = field(entry, key);
    return value.is_string() ? value.get<std::string>() : javaScriptText(value);
}

LabelEntry parseLabelEntry(const Json& entry) {
    const Json& basis = field(entry, "basis");
    return {
        looseText(entry, "code"),
        looseNumber(entry, "value"),
        looseText(entry, "unit"),
        isAbsent(basis) ? std::nullopt : std::optional<std::string>(looseText(entry, "basis")),
    };
}

Json nutrientJson(const NutrientDefinition& nutrient) {
    return {{"code", nutrient.code},
            {"name", nutrient.name},
            {"unit", nutrient.unit},
            {"group", nutrient.group},
            {"legacy", nutrient.legacy}};
}

Json groupsJson(std::span<const GroupLabel> groups) {
    Json list = Json::array();
    for (const auto& group : groups) list.push_back({{"code", group.code}, {"label", group.label}});
    return list;
}

Json catalogJson() {
    Json nutrients = Json::array();
    for (const auto& nutrient : nutrientCatalog()) nutrients.push_back(nutrientJson(nutrient));
    Json sums = Json::array();
    for (const auto& sum : sumNutrients()) {
        Json parts = Json::array();
        for (const auto part : sum.parts) parts.push_back(part);
        sums.push_back({{"code", sum.code}, {"parts", std::move(parts)}});
    }
    Json aliases = Json::array();
    for (const auto& pair : aliasPairs()) aliases.push_back({{"fattyAcid", pair.fattyAcid}, {"omega", pair.omega}});
    return {{"nutrients", std::move(nutrients)},
            {"groups", groupsJson(catalogGroups())},
            {"summaryGroups", groupsJson(summaryGroups())},
            {"sums", std::move(sums)},
            {"aliases", std::move(aliases)}};
}

Json labelConversionJson(const LabelConversion& conversion) {
    Json values = Json::object();
    for (const auto& value : conversion.values) values[value.code] = value.amount;
    Json issues = Json::array();
    for (const auto& issue : conversion.issues) issues.push_back({{"code", issue.code}, {"kind", labelIssueCode(issue.kind)}});
    return {{"values", std::move(values)}, {"issues", std::move(issues)}};
}

Json convertLabelJson(const Json& input) {
    const Json& list = requiredList(input, "entries");
    std::vector<LabelEntry> entries;
    entries.reserve(list.size());
    for (const auto& entry : list) entries.push_back(parseLabelEntry(entry));
    return labelConversionJson(convertLabel(entries));
}

}  // namespace

void addCatalogOperations(std::vector<Operation>& table) {
    table.push_back({"nutrientCatalog", {}, [](const Json&) -> Json { return catalogJson(); }});
    table.push_back({"lookupNutrient", {"code"}, [](const Json& in) -> Json {
                         return nutrientJson(lookupNutrient(requiredText(in, "code")));
                     }});
    table.push_back({"sortKey", {"code", "species"}, [](const Json& in) -> Json {
                         const auto code = requiredText(in, "code");
                         const auto species = filterSpecies(in);
                         return species ? filteredSortKey(code, *species) : sortKey(code);
                     }});
    table.push_back({"filteredGroup", {"code", "species"}, [](const Json& in) -> Json {
                         const auto code = requiredText(in, "code");
                         const auto species = filterSpecies(in);
                         return species ? filteredGroup(code, *species) : lookupNutrient(code).group;
                     }});
    table.push_back({"summaryGroup", {"code"}, [](const Json& in) -> Json {
                         return summaryGroup(requiredText(in, "code"));
                     }});
    table.push_back({"acceptedUnits", {"code"}, [](const Json& in) -> Json {
                         return acceptedUnits(requiredText(in, "code"));
                     }});
    table.push_back({"basisFactor", {"basis", "portionGrams"}, [](const Json& in) -> Json {
                         return basisFactor(basisOrDefault(in), portionGrams(in));
                     }});
    table.push_back({"convertEntered", {"code", "value", "unit", "basis", "portionGrams"}, [](const Json& in) -> Json {
                         return convertEntered(requiredText(in, "code"), looseNumber(in, "value"),
                                               looseText(in, "unit"), basisOrDefault(in), portionGrams(in));
                     }});
    table.push_back({"gramsPer100g", {"code", "amount"}, [](const Json& in) -> Json {
                         return numberOrNull(gramsPer100g(requiredText(in, "code"), numberOrNaN(in, "amount")));
                     }});
    table.push_back({"isOver100g", {"code", "amount"}, [](const Json& in) -> Json {
                         return isOver100g(requiredText(in, "code"), numberOrNaN(in, "amount"));
                     }});
    table.push_back({"convertLabel", {"entries"}, convertLabelJson});
}

}  // namespace pradelo::engine::api
