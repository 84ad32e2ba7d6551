// The recipe label sheet of a menu sold or dispensed as a product: ingredients, metabolizable
// energy per kg, a feeding table by body weight and the guaranteed values per kg.
#include <algorithm>
#include <array>
#include <cmath>

#include "pradelo/engine/energy.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/supplementation.hpp"

namespace pradelo::engine {

namespace {

// One fixed line of the guaranteed values. The code is looked up as a nutrient and the kind is
// copied to the row as text; only "min_max" changes the calculation.
struct Guarantee {
    std::string_view code;
    std::string_view kind;
};

// The order here is the order of the rows on the label. The size is written by hand, so change it
// with the list: a missing entry would leave an empty code to be looked up.
constexpr std::array<Guarantee, 11> guarantees = {{
    {"umidade", "max"},
    {"proteina", "min"},
    {"gordura_total", "min"},
    {"fibra_total", "max"},
    {"materia_mineral", "max"},
    {"calcio", "min_max"},
    {"fosforo", "min"},
    {"sodio", "min"},
    {"potassio", "min"},
    {"magnesio", "min"},
    {"cloro", "min"},
}};

// Unlike the guarantees, these get a row only when the recipe has a positive amount.
constexpr std::array<std::string_view, 3> extras = {"taurina", "omega3_total", "omega6_total"};

// Read from the supplement's own totals, not from those of the whole recipe, and skipped when
// there is no supplement.
constexpr std::array<std::string_view, 20> enrichment = {
    "vit_a", "vit_d",  "vit_e",   "vit_k",  "vit_b1", "vit_b2", "niacina", "pantotenico", "vit_b6", "folato",
    "vit_b12", "biotina", "colina", "vit_c", "ferro",  "cobre",  "zinco",   "manganes",    "selenio", "iodo"};

constexpr std::array<double, 7> dogWeights = {2, 5, 10, 15, 20, 30, 40};
constexpr std::array<double, 5> catWeights = {2, 3, 4, 5, 6};

bool isPartial(const std::vector<std::string>& partialCodes, std::string_view code) {
    return std::find(partialCodes.begin(), partialCodes.end(), code) != partialCodes.end();
}

// Min and max stay empty here; recipeLabel fills them for the "min_max" kind. A missing perKg is
// kept, so the row still appears without a value.
GuaranteeRow row(const NutrientDefinition& nutrient, std::string_view kind, std::optional<double> perKg, bool partial) {
    return {nutrient.code, nutrient.name, std::string(nutrient.unit) + "/kg", kind, perKg, std::nullopt, std::nullopt, partial};
}

// Adds up repeated foods by foodId before sorting. Items of 300 g of A, 100 g of B and 100 g of A
// in a 500 g recipe give A 400 g (80%) and B 100 g (20%).
std::vector<LabelIngredient> ingredients(const std::vector<LabelItem>& items, double recipeGrams) {
    std::vector<LabelIngredient> list;
    for (const auto& item : items) {
        // The negated comparison also drops NaN, which would otherwise spoil the sums and break
        // the ordering that the sort needs.
        if (!(item.grams > 0) || !std::isfinite(item.grams)) continue;
        const auto same = std::find_if(list.begin(), list.end(), [&](const LabelIngredient& i) { return i.foodId == item.foodId; });
        if (same != list.end()) {
            same->grams += item.grams;
        } else {
            list.push_back({item.foodId, item.grams, 0});
        }
    }
    // Percentages are taken over the recipe's total, not over the sum of this list, and only after
    // the merge, when the grams are final.
    for (auto& ingredient : list) ingredient.pct = ingredient.grams / recipeGrams * 100;
    // Heaviest first; the stable sort keeps foods of equal weight in the order in which they were
    // first seen.
    std::stable_sort(list.begin(), list.end(), [](const LabelIngredient& a, const LabelIngredient& b) { return a.grams > b.grams; });
    return list;
}

std::vector<FeedingRow> feedingTable(std::string_view patientId, const RecipeLabelOptions& options, double emKcalPerKg) {
    std::vector<double> weights = options.feedingWeights;
    // Without a species the dog weights are only placeholders: each row's energy refuses the patient.
    if (weights.empty()) {
        if (options.species == Species::Gato) {
            weights.assign(catWeights.begin(), catWeights.end());
        } else {
            weights.assign(dogWeights.begin(), dogWeights.end());
        }
    }
    std::vector<FeedingRow> rows;
    rows.reserve(weights.size());
    for (const double weight : weights) {
        // The patient here is only a model for one row: species, life stage and weight are set,
        // and the other fields keep their defaults, so the real patient's data does not change the
        // table.
        PatientInput patient;
        patient.id = std::string(patientId);
        patient.species = options.species;
        patient.lifeStage = options.lifeStage;
        patient.currentWeightKg = weight;
        const double kcal = maintenanceEnergy(patient).maintenanceKcal;
        // Grams of food that supply the energy: 400 kcal from a recipe of 1600 kcal/kg take 400 ×
        // 1000 / 1600 = 250 g.
        rows.push_back({weight, kcal, kcal * 1000 / emKcalPerKg});
    }
    return rows;
}

}  // namespace

RecipeLabel recipeLabel(std::string_view patientId, const Composition& composition, const RecipeLabelOptions& options) {
    // Checked before any calculation, so a recipe or a supplement of another patient never reaches
    // this patient's label.
    if (composition.patientId != patientId || (options.supplementComp && options.supplementComp->patientId != patientId)) {
        throw CalculationInputError("Receita de outro paciente.");
    }
    // Both checks are written as negations so that NaN is refused too. They protect the later
    // divisions: by the grams in each value per kg, and by the energy density in the feeding
    // table.
    if (!(composition.totalGrams > 0)) throw CalculationInputError("A receita precisa ter alimentos com quantidade.");
    if (!(composition.energyKcal > 0)) {
        throw CalculationInputError("A receita precisa ter energia para calcular a EM e a tabela de fornecimento.");
    }
    const double grams = composition.totalGrams;
    // A missing total stays missing instead of becoming 0, so the label can tell "unknown" from
    // "none". With 500 g of recipe, a total of 5 becomes 10 per kg.
    const auto perKg = [&](const NutrientAmounts& totals, std::size_t index) -> std::optional<double> {
        if (!totals[index]) return std::nullopt;
        return *totals[index] / grams * 1000;
    };

    RecipeLabel label;
    label.patientId = std::string(patientId);
    label.recipeGrams = grams;
    label.emKcalPerKg = composition.energyKcal / grams * 1000;
    label.ingredients = ingredients(options.items, grams);
    // A growing animal's need depends on its age, not only its weight: the sheet goes without
    // the table rather than refusing the whole label.
    if (options.lifeStage == "filhote") {
        label.feedingNote = std::string(growingFeedingNote);
    } else {
        label.feedingTable = feedingTable(patientId, options, label.emKcalPerKg);
    }

    // Each guarantee gets its row even when the recipe has no value for it.
    for (const auto& guarantee : guarantees) {
        const auto& nutrient = lookupNutrient(guarantee.code);
        auto entry = row(nutrient, guarantee.kind, perKg(composition.totals, nutrient.index),
                         isPartial(options.partialCodes, nutrient.code));
        // The range is 20% to either side of the calculated value: 10 per kg gives 8 to 12.
        // Without a value both ends stay empty.
        if (guarantee.kind == "min_max" && entry.perKg) {
            entry.min = *entry.perKg * 0.8;
            entry.max = *entry.perKg * 1.2;
        }
        label.guarantees.push_back(std::move(entry));
    }
    for (const auto code : extras) {
        const auto& nutrient = lookupNutrient(code);
        const auto value = perKg(composition.totals, nutrient.index);
        if (value && *value > 0) {
            label.guarantees.push_back(row(nutrient, "extra", value, isPartial(options.partialCodes, nutrient.code)));
        }
    }
    const auto& epa = lookupNutrient("omega3_epa");
    const auto& dha = lookupNutrient("omega3_dha");
    // One missing acid counts as 0, so the other is still shown; the partial flag below then marks
    // the sum as incomplete.
    const double epaDha = perKg(composition.totals, epa.index).value_or(0) + perKg(composition.totals, dha.index).value_or(0);
    if (epaDha > 0) {
        const bool partial = !composition.totals[epa.index] || !composition.totals[dha.index] ||
                             isPartial(options.partialCodes, epa.code) || isPartial(options.partialCodes, dha.code);
        // The unit is fixed text, not read from the nutrients, so it holds only while both are
        // kept in mg.
        label.guarantees.push_back({"epa_dha", "EPA + DHA", "mg/kg", "extra", epaDha, std::nullopt, std::nullopt, partial});
    }
    if (options.supplementComp) {
        for (const auto code : enrichment) {
            const auto& nutrient = lookupNutrient(code);
            // The supplement's amount is divided by the grams of the whole recipe, so the row
            // tells what the supplement adds to each kg of food.
            const auto value = perKg(options.supplementComp->totals, nutrient.index);
            if (value && *value > 0) {
                label.guarantees.push_back(
                    row(nutrient, "enriquecimento", value, isPartial(options.partialCodes, nutrient.code)));
            }
        }
    }
    std::vector<std::string> names;
    // Items without a valid quantity still count here, although the ingredient list leaves them
    // out.
    for (const auto& item : options.items) {
        if (!item.name.empty()) names.push_back(item.name);
    }
    label.animalOrigin = isAnimalOrigin(names);
    return label;
}

}  // namespace pradelo::engine
