// JSON edge of the composition unit: parsing and nothing else.
#include <cmath>

#include "input.hpp"
#include "operation_table.hpp"
#include "patient_input.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"
#include "session.hpp"

namespace pradelo::engine::api {

namespace {

const std::size_t umidade = lookupNutrient("umidade").index;

NutrientAmounts parseAmounts(const Json& map, std::string* unknownCode) {
    NutrientAmounts amounts{};
    if (!map.is_object()) return amounts;
    for (const auto& [code, value] : map.items()) {
        const auto* nutrient = findNutrient(code);
        if (!nutrient) {
            if (!unknownCode) throw UnknownNutrientError(code);
            if (unknownCode->empty()) *unknownCode = code;
            continue;
        }
        const auto amount = optionalNumber(map, code);
        if (amount && std::isfinite(*amount)) amounts[nutrient->index] = *amount;
    }
    return amounts;
}

Json amountsToJson(const NutrientAmounts& amounts) {
    Json map = Json::object();
    const auto catalog = nutrientCatalog();
    for (std::size_t i = 0; i < nutrientCount; ++i) {
        if (amounts[i]) map[std::string(catalog[i].code)] = *amounts[i];
    }
    return map;
}

// A food as the food map holds it: { id, name, per100g }. A code outside the catalog is
// kept aside so that only a menu that uses this food fails on it.
Food parseFood(const Json& json, const std::string& fallbackId) {
    Food food;
    food.id = optionalText(json, "id").value_or(fallbackId);
    food.name = optionalText(json, "name").value_or("");
    food.per100g = parseAmounts(field(json, "per100g"), &food.unknownNutrientCode);
    return food;
}

FoodMap parseFoodMap(const Json& foods) {
    FoodMap map;
    if (!foods.is_object()) return map;
    map.reserve(foods.size());
    for (const auto& [id, food] : foods.items()) map.emplace(id, parseFood(food, id));
    return map;
}

MenuInput parseMenu(const Json& json) {
    MenuInput menu;
    menu.id = optionalText(json, "id").value_or("");
    menu.patientId = optionalText(json, "patientId").value_or("");
    const Json& items = field(json, "items");
    if (!items.is_array()) return menu;
    menu.items.reserve(items.size());
    for (const auto& item : items) {
        MenuItem parsed;
        parsed.foodId = optionalText(item, "foodId").value_or("");
        const Json& grams = field(item, "grams");
        if (grams.is_number()) {
            parsed.grams = grams.get<double>();
        } else {
            parsed.grams = std::numeric_limits<double>::quiet_NaN();
            parsed.gramsText = javaScriptText(grams);
        }
        menu.items.push_back(std::move(parsed));
    }
    return menu;
}

AtwaterSet parseAtwater(const Json& options) {
    const auto atwater = optionalText(options, "atwater");
    return atwater && *atwater == "padrao" ? AtwaterSet::Padrao : AtwaterSet::Modificado;
}

Json mineralMatterToJson(const MineralMatterEstimate& estimate) {
    if (!estimate.ok) return {{"ok", false}, {"noData", estimate.noData}};
    return {{"ok", true},         {"grams", estimate.grams},       {"method", "cadastro_ou_diferenca"},
            {"noData", estimate.noData}, {"negative", estimate.negative}, {"validated", false}};
}

Json compositionToJson(const Composition& c) {
    return {
        {"patientId", c.patientId},
        {"menuId", c.menuId},
        {"totalGrams", c.totalGrams},
        {"totals", amountsToJson(c.totals)},
        {"energyKcal", c.energyKcal},
        {"declaredEnergyKcal", c.declaredEnergyKcal},
        {"atwater", atwaterName(c.atwater)},
        {"dryMatterGrams", c.dryMatterGrams},
        {"per1000kcal", amountsToJson(c.per1000kcal)},
        {"dryMatterPercent", amountsToJson(c.dryMatterPercent)},
        {"per100gAsFed", amountsToJson(c.per100gAsFed)},
        {"per100gDryMatter", amountsToJson(c.per100gDryMatter)},
        {"missingFoods", c.missingFoods},
        {"mineralMatter", mineralMatterToJson(c.mineralMatter)},
    };
}

// The composition a screen got earlier and hands back: only what the follow-up
// calculations read (totals, energy, grams, Atwater set, patient).
Composition parseComposition(const Json& json) {
    const Json& object = requiredObject(json, "composition");
    Composition c;
    c.patientId = optionalText(object, "patientId").value_or("");
    c.menuId = optionalText(object, "menuId").value_or("");
    c.totalGrams = optionalNumber(object, "totalGrams").value_or(0);
    c.energyKcal = optionalNumber(object, "energyKcal").value_or(0);
    c.atwater = parseAtwater(object);
    c.totals = parseAmounts(field(object, "totals"), nullptr);
    c.dryMatterGrams = std::max(0.0, c.totalGrams - c.totals[umidade].value_or(0));
    return c;
}

Json portionToJson(const DailyPortion& portion) {
    Json json = {{"patientId", portion.patientId},
                 {"gramsPerDay", portion.gramsPerDay},
                 {"gramsPerMeal", portion.gramsPerMeal},
                 {"scale", portion.scale}};
    if (portion.kcalPerDay) json["kcalPerDay"] = *portion.kcalPerDay;
    return json;
}

double mealsOrDefault(const Json& in) {
    return optionalNumber(in, "mealsPerDay").value_or(2);
}

const RatioDefinition& requireRatio(const Json& in) {
    const auto key = optionalText(in, "ratio").value_or("");
    const auto* ratio = findRatio(key);
    if (!ratio) throw std::runtime_error("Relação desconhecida: " + key);
    return *ratio;
}

Json energyDistributionToJson(const EnergyDistribution& distribution) {
    return {{"patientId", distribution.patientId},
            {"percent",
             {{"proteina", distribution.protein}, {"gordura_total", distribution.fat}, {"carboidrato", distribution.carbohydrate}}}};
}

Json distributionStatusToJson(const Json& in) {
    const Json& percent = field(in, "percent");
    const Json& targets = field(in, "targets");
    Json result = Json::object();
    for (const char* code : {"proteina", "gordura_total", "carboidrato"}) {
        const Json& target = field(targets, code);
        const PercentRange range{optionalNumber(target, "min"), optionalNumber(target, "max")};
        result[code] = distributionStatus(optionalNumber(percent, code), range);
    }
    return result;
}

Json ratiosToJson(const Composition& composition) {
    Json result = Json::object();
    for (const auto& ratio : ratioDefinitions()) {
        if (const auto value = ratioValue(composition.totals, ratio)) result[std::string(ratio.key)] = *value;
    }
    return result;
}

Json projectionToJson(const Composition& composition, const std::vector<RatioProjectionRow>& rows) {
    Json list = Json::array();
    for (const auto& row : rows) {
        list.push_back({{"key", row.key}, {"label", row.label}, {"before", numberOrNull(row.before)}, {"after", numberOrNull(row.after)}});
    }
    return {{"patientId", composition.patientId}, {"rows", list}};
}

Json mineralMatterFromItems(const Json& in) {
    const Json& items = field(in, "items");
    std::vector<NutrientAmounts> amounts;
    std::vector<MineralMatterItem> parsed;
    if (items.is_array()) {
        amounts.reserve(items.size());
        for (const auto& item : items) amounts.push_back(parseAmounts(field(item, "per100g"), nullptr));
        for (std::size_t i = 0; i < items.size(); ++i) {
            parsed.push_back({optionalText(items[i], "foodId").value_or(""),
                              optionalNumber(items[i], "grams").value_or(0), &amounts[i]});
        }
    }
    return mineralMatterToJson(mineralMatterEstimate(parsed));
}

Json carbohydrateToJson(const Json& in) {
    const Json& values = field(in, "values");
    const auto result = carbohydrateByDifference({optionalNumber(values, "protein"), optionalNumber(values, "ash"),
                                                  optionalNumber(values, "fat"), optionalNumber(values, "fiber"),
                                                  optionalNumber(values, "moisture")});
    if (!result.ok) return {{"ok", false}, {"missing", result.missing}};
    return {{"ok", true}, {"raw", result.raw}, {"value", result.value}, {"negative", result.negative}};
}

Json composeInSession(Session& session, const Json& in) {
    const PatientInput patient = parsePatientInput(requiredObject(in, "patient"));
    const MenuInput menu = parseMenu(requiredObject(in, "menu"));
    const AtwaterSet atwater = parseAtwater(field(in, "options"));
    const Json& foods = field(in, "foods");
    // Without a food map the foods kept by storeFoods are used.
    if (foods.is_discarded() || foods.is_null()) return compositionToJson(compose(patient, menu, session.foods(), atwater));
    return compositionToJson(compose(patient, menu, parseFoodMap(foods), atwater));
}

Json storeFoods(Session& session, const Json& in) {
    const FoodMap foods = parseFoodMap(requiredObject(in, "foods"));
    for (const auto& [id, food] : foods) session.foods().insert_or_assign(id, food);
    return {{"stored", foods.size()}, {"total", session.foods().size()}};
}

}  // namespace

void addCompositionOperations(std::vector<Operation>& table) {
    table.push_back({"storeFoods", {"foods"}, nullptr, storeFoods});
    table.push_back({"clearFoods", {}, nullptr, [](Session& session, const Json&) -> Json {
                         session.foods().clear();
                         return {{"total", 0}};
                     }});
    table.push_back({"compose", {"patient", "menu", "foods", "options"}, nullptr, composeInSession});
    table.push_back({"dailyPortionForEnergy", {"composition", "targetKcal", "mealsPerDay"}, [](const Json& in) -> Json {
                         return portionToJson(dailyPortionForEnergy(parseComposition(in), numberOrNaN(in, "targetKcal"),
                                                                    mealsOrDefault(in)));
                     }});
    table.push_back({"dailyPortionFixed", {"composition", "portionGrams", "mealsPerDay"}, [](const Json& in) -> Json {
                         return portionToJson(dailyPortionFixed(parseComposition(in), numberOrNaN(in, "portionGrams"),
                                                                mealsOrDefault(in)));
                     }});
    table.push_back({"energyDistribution", {"composition"}, [](const Json& in) -> Json {
                         return energyDistributionToJson(energyDistribution(parseComposition(in)));
                     }});
    table.push_back({"distributionStatus", {"percent", "targets"}, distributionStatusToJson});
    table.push_back({"ratios", {"composition"}, [](const Json& in) -> Json { return ratiosToJson(parseComposition(in)); }});
    table.push_back({"ratioAvailability", {"composition", "ratio"}, [](const Json& in) -> Json {
                         const auto availability = ratioAvailability(parseComposition(in), requireRatio(in));
                         return availability ? Json(*availability) : Json(nullptr);
                     }});
    table.push_back({"ratioProjection", {"composition", "food", "grams"}, [](const Json& in) -> Json {
                         const Composition composition = parseComposition(in);
                         const Food food = parseFood(requiredObject(in, "food"), "");
                         return projectionToJson(composition, ratioProjection(composition, food, numberOrNaN(in, "grams")));
                     }});
    table.push_back({"mineralMatterEstimate", {"items"}, mineralMatterFromItems});
    table.push_back({"carbohydrateByDifference", {"values"}, carbohydrateToJson});
    table.push_back({"waterNeedByWeight", {"weightKg", "mlPerKg"}, [](const Json& in) -> Json {
                         const double weight = positiveNumber(in, "weightKg", "Peso");
                         const bool ownFactor = !field(in, "mlPerKg").is_discarded() && !field(in, "mlPerKg").is_null();
                         return waterNeedByWeight(weight, ownFactor ? positiveNumber(in, "mlPerKg", "ml por kg") : 60);
                     }});
    table.push_back({"waterNeedByEnergy", {"kcal", "species", "mlPerKcal"}, [](const Json& in) -> Json {
                         const double kcal = positiveNumber(in, "kcal", "Calorias da dieta");
                         const bool ownFactor = !field(in, "mlPerKcal").is_discarded() && !field(in, "mlPerKcal").is_null();
                         const auto factor = ownFactor ? std::optional(positiveNumber(in, "mlPerKcal", "ml por kcal")) : std::nullopt;
                         return waterNeedByEnergy(kcal, optionalText(in, "species").value_or(""), factor);
                     }});
    table.push_back({"waterToOffer", {"needMl", "moistureGrams"}, [](const Json& in) -> Json {
                         return numberOrNull(waterToOffer(optionalNumber(in, "needMl"), optionalNumber(in, "moistureGrams")));
                     }});
    table.push_back({"oilVolume", {"foodName", "grams"}, [](const Json& in) -> Json {
                         return numberOrNull(oilVolume(optionalText(in, "foodName").value_or(""), numberOrNaN(in, "grams")));
                     }});
}

}  // namespace pradelo::engine::api
