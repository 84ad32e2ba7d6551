// JSON edge of the composition unit: parsing and nothing else.
#include <algorithm>
#include <cmath>

#include "evaluation_json.hpp"
#include "input.hpp"
#include "json_writer.hpp"
#include "menu_records.hpp"
#include "operation_table.hpp"
#include "patient_input.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"
#include "session.hpp"

namespace pradelo::engine::api {

namespace {

// The first stored code outside the catalog, or empty.
std::string firstUnknownCode(const Json& map) {
    // A food whose per100g is missing or not an object has no unknown code, so it reads as a food
    // without data instead of failing.
    if (!map.is_object()) return {};
    for (const auto& [code, value] : map.items()) {
        // Only the key is checked, so a code outside the catalog is reported whatever value it
        // carries.
        if (!findNutrient(code)) return code;
    }
    return {};
}

// A food as the food map holds it: { id, name, per100g }. A code outside the catalog is
// kept aside so that only a menu that uses this food fails on it.
Food parseFood(const Json& json, const std::string& fallbackId) {
    Food food;
    // The record's own id wins; the fallback serves only when it has none. A food's id can
    // therefore differ from the key it is filed under.
    food.id = optionalText(json, "id").value_or(fallbackId);
    food.name = textOrEmpty(json, "name");
    food.per100g = parseNutrientAmounts(field(json, "per100g"));
    // parseNutrientAmounts skips codes it does not know, so the raw map is searched again here.
    // Without this the unknown code would be lost and the food would look complete.
    food.unknownNutrientCode = firstUnknownCode(field(json, "per100g"));
    return food;
}

FoodMap parseFoodMap(const Json& foods) {
    FoodMap map;
    // Anything but an object gives an empty map, not a refusal. Callers that must have foods check
    // the shape first, as storeFoods does with requiredObject.
    if (!foods.is_object()) return map;
    map.reserve(foods.size());
    for (const auto& [id, food] : foods.items()) map.emplace(id, parseFood(food, id));
    return map;
}

MenuInput parseMenu(const Json& json) {
    MenuInput menu;
    menu.id = textOrEmpty(json, "id");
    menu.patientId = textOrEmpty(json, "patientId");
    const Json& items = field(json, "items");
    // A menu without a list of items is still a menu, with none in it; refusing it is not done
    // here.
    if (!items.is_array()) return menu;
    menu.items.reserve(items.size());
    for (const auto& item : items) {
        MenuItem parsed;
        parsed.foodId = textOrEmpty(item, "foodId");
        const Json& grams = field(item, "grams");
        // Only a JSON number counts as a weight. The text "50" is not converted: it gives NaN in
        // grams and keeps what was received in gramsText, so the bad weight stays apart from a
        // real 0.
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
    // Only the exact text "padrao" selects that set. No option, or another spelling such as
    // "Padrao", falls to Modificado without an error.
    return atwater && *atwater == "padrao" ? AtwaterSet::Padrao : AtwaterSet::Modificado;
}

Json mineralMatterToJson(const MineralMatterEstimate& estimate) {
    // A failed estimate carries no grams, so a caller cannot take a leftover number for a result.
    // writeComposition writes this same shape by hand, and a field added here has to be added
    // there too.
    if (!estimate.ok) return {{"ok", false}, {"noData", estimate.noData}};
    return {{"ok", true},         {"grams", estimate.grams},       {"method", "cadastro_ou_diferenca"},
            {"noData", estimate.noData}, {"negative", estimate.negative}, {"validated", false}};
}

Json portionToJson(const DailyPortion& portion) {
    Json json = {{"patientId", portion.patientId},
                 {"gramsPerDay", portion.gramsPerDay},
                 {"gramsPerMeal", portion.gramsPerMeal},
                 {"scale", portion.scale}};
    // The key is left out, not set to null, when the portion has no energy value.
    if (portion.kcalPerDay) json["kcalPerDay"] = *portion.kcalPerDay;
    return json;
}

double mealsOrDefault(const Json& in) {
    // Two meals are assumed only when the value is absent; a given number, even 0, goes on to the
    // portion calculation as it is.
    return optionalNumber(in, "mealsPerDay").value_or(2);
}

const RatioDefinition& requireRatio(const Json& in) {
    const auto key = textOrEmpty(in, "ratio");
    const auto* ratio = findRatio(key);
    // Throwing here lets callers use the returned reference without a null check.
    if (!ratio) throw std::runtime_error("Relação desconhecida: " + key);
    return *ratio;
}

Json energyDistributionToJson(const EnergyDistribution& distribution) {
    // These percent keys are the ones distributionStatusToJson reads, so the percent object of
    // this answer can be sent back as its input.
    return {{"patientId", distribution.patientId},
            {"percent",
             {{"proteina", distribution.protein}, {"gordura_total", distribution.fat}, {"carboidrato", distribution.carbohydrate}}}};
}

Json distributionStatusToJson(const Json& in) {
    const Json& percent = field(in, "percent");
    const Json& targets = field(in, "targets");
    Json result = Json::object();
    // The answer has a status for each of the three codes, whatever the input holds. A missing
    // percentage is passed as an empty optional and a missing target as a range without bounds.
    for (const char* code : {"proteina", "gordura_total", "carboidrato"}) {
        const Json& target = field(targets, code);
        const PercentRange range{optionalNumber(target, "min"), optionalNumber(target, "max")};
        result[code] = distributionStatus(optionalNumber(percent, code), range);
    }
    return result;
}

Json projectionToJson(const Composition& composition, const std::vector<RatioProjectionRow>& rows) {
    Json list = Json::array();
    for (const auto& row : rows) {
        // A row whose ratio has no value before or after keeps its place and shows null there, so
        // the two columns stay comparable.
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
        // All amounts are stored before the second loop takes their addresses. Merging the loops
        // would make the pointers depend on the vector never growing past its reserve, since a
        // reallocation moves its elements.
        for (const auto& item : items) amounts.push_back(parseNutrientAmounts(field(item, "per100g")));
        for (std::size_t i = 0; i < items.size(); ++i) {
            // An item without grams counts as 0 g. The pointer refers to the local amounts, which
            // must outlive the estimate call below.
            parsed.push_back({textOrEmpty(items[i], "foodId"),
                              optionalNumber(items[i], "grams").value_or(0), &amounts[i]});
        }
    }
    return mineralMatterToJson(mineralMatterEstimate(parsed));
}

Json carbohydrateToJson(const Json& in) {
    const Json& values = field(in, "values");
    // The five values are matched by position, not by name: protein, ash, fat, fiber, moisture.
    // Swapping two of them would still compile and give a wrong result.
    const auto result = carbohydrateByDifference({optionalNumber(values, "protein"), optionalNumber(values, "ash"),
                                                  optionalNumber(values, "fat"), optionalNumber(values, "fiber"),
                                                  optionalNumber(values, "moisture")});
    if (!result.ok) return {{"ok", false}, {"missing", result.missing}};
    return {{"ok", true}, {"raw", result.raw}, {"value", result.value}, {"negative", result.negative}};
}

void writeAmounts(JsonWriter& out, std::string_view name, const NutrientAmounts& amounts) {
    out.key(name);
    out.beginObject();
    const auto catalog = nutrientCatalog();
    // Amounts are indexed by catalog position, while this order visits those positions sorted by
    // code. A nutrient without data is left out of the object; a stored 0 is written, so the two
    // remain distinct.
    for (const std::size_t i : sortedCodeOrder()) {
        if (amounts[i]) out.member(catalog[i].code, *amounts[i]);
    }
    out.endObject();
}

// The text of compositionToJson's tree, keys in byte order.
void writeComposition(JsonWriter& out, const Composition& c) {
    // The order of these calls is the order of the keys in the text, so a new field belongs at its
    // sorted place, not at the end.
    out.beginObject();
    out.member("atwater", atwaterName(c.atwater));
    out.member("declaredEnergyKcal", c.declaredEnergyKcal);
    out.member("dryMatterGrams", c.dryMatterGrams);
    writeAmounts(out, "dryMatterPercent", c.dryMatterPercent);
    out.member("energyKcal", c.energyKcal);
    out.member("menuId", c.menuId);
    out.key("mineralMatter");
    const auto& mineral = c.mineralMatter;
    out.beginObject();
    // The estimate's ok is tested twice because of the key order: grams, method and negative sort
    // before noData, while validated sorts after ok.
    if (mineral.ok) {
        out.member("grams", mineral.grams);
        out.member("method", "cadastro_ou_diferenca");
        out.key("negative");
        out.textArray(mineral.negative);
    }
    out.key("noData");
    out.textArray(mineral.noData);
    out.member("ok", mineral.ok);
    if (mineral.ok) out.member("validated", false);
    out.endObject();
    out.key("missingFoods");
    out.textArray(c.missingFoods);
    out.member("patientId", c.patientId);
    // Byte order puts per1000kcal before per100gAsFed, because after the shared "per100" the
    // character 0 is lower than g.
    writeAmounts(out, "per1000kcal", c.per1000kcal);
    writeAmounts(out, "per100gAsFed", c.per100gAsFed);
    writeAmounts(out, "per100gDryMatter", c.per100gDryMatter);
    out.member("totalGrams", c.totalGrams);
    writeAmounts(out, "totals", c.totals);
    out.endObject();
}

void writeCompose(Session& session, const Json& in, OpenMenu* open, JsonWriter& out) {
    const PatientInput patient = parsePatientInput(requiredObject(in, "patient"));
    const MenuInput menu = parseMenu(requiredObject(in, "menu"));
    const AtwaterSet atwater = parseAtwater(field(in, "options"));
    // Foods sent with the call replace the session's foods for this call alone: the two are not
    // merged and nothing is stored. A value that is present but not an object gives an empty map,
    // not the session's foods.
    const Json& foods = field(in, "foods");
    // Without a food map the foods kept by storeFoods are used.
    const Composition composition = isAbsent(foods) ? compose(patient, menu, session.foods(), atwater)
                                                    : compose(patient, menu, parseFoodMap(foods), atwater);
    writeComposition(out, composition);
    // Stored last, so a call that throws earlier leaves the open menu's previous composition in
    // place. Later calls such as ratios can then take it from the menu.
    if (open) open->composition = readBack(composition);
}

void writeRatios(Session&, const Json& in, OpenMenu* open, JsonWriter& out) {
    requireStored(in, open, {.composition = true});
    // Room for a composition read from the input. The reference below may point into it, so it has
    // to live until the answer is written.
    std::optional<Composition> parsed;
    const Composition& composition = compositionOf(in, open, parsed);
    // Ratio keys are few; their byte order is found once.
    static const std::vector<std::size_t> order = [] {
        // Positions start as 0, 1, 2 and so on and are sorted by key, leaving the ratio table in
        // its own order. They are kept for the life of the process, so that table must not change.
        std::vector<std::size_t> positions(ratioDefinitions().size());
        for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
        std::sort(positions.begin(), positions.end(),
                  [](std::size_t a, std::size_t b) { return ratioDefinitions()[a].key < ratioDefinitions()[b].key; });
        return positions;
    }();
    out.beginObject();
    for (const std::size_t i : order) {
        const auto& ratio = ratioDefinitions()[i];
        // A ratio that cannot be computed is left out of the answer, unlike the null that
        // ratioProjection gives.
        if (const auto value = ratioValue(composition.totals, ratio)) out.member(ratio.key, *value);
    }
    out.endObject();
}

Json storeFoods(Session& session, const Json& in) {
    // The whole map is parsed before the session is touched, so a refused input stores none of its
    // foods.
    const FoodMap foods = parseFoodMap(requiredObject(in, "foods"));
    // A food under a known key is replaced and the others stay. With 3 foods kept and 2 sent, one
    // of them already known, the answer is stored 2 and total 4.
    for (const auto& [id, food] : foods) session.foods().insert_or_assign(id, food);
    return {{"stored", foods.size()}, {"total", session.foods().size()}};
}

}  // namespace

void addCompositionOperations(std::vector<Operation>& table) {
    // After the name and the input keys come three handler positions: one taking only the input,
    // one that also gets the session, and one that writes its answer to a JsonWriter. A nullptr
    // skips a position.
    table.push_back({"storeFoods", {"foods"}, nullptr, storeFoods});
    table.push_back({"clearFoods", {}, nullptr, [](Session& session, const Json&) -> Json {
                         session.foods().clear();
                         return {{"total", 0}};
                     }});
    table.push_back({"compose", {"patient", "menu", "foods", "options"}, nullptr, nullptr, writeCompose});
    // Drops an open menu's records (the session answers it; see Session::call).
    table.push_back({"closeMenu", {"sessionKey"}, nullptr, [](Session&, const Json&) -> Json { return nullptr; }});
    table.push_back({"dailyPortionForEnergy", {"composition", "targetKcal", "mealsPerDay"}, [](const Json& in) -> Json {
                         // A target that is not a number is not refused here; it reaches
                         // dailyPortionForEnergy as NaN.
                         return portionToJson(dailyPortionForEnergy(parseCompositionRecord(in), numberOrNaN(in, "targetKcal"),
                                                                    mealsOrDefault(in)));
                     }});
    table.push_back({"dailyPortionFixed", {"composition", "portionGrams", "mealsPerDay"}, [](const Json& in) -> Json {
                         return portionToJson(dailyPortionFixed(parseCompositionRecord(in), numberOrNaN(in, "portionGrams"),
                                                                mealsOrDefault(in)));
                     }});
    table.push_back({"energyDistribution", {"composition"}, [](const Json& in) -> Json {
                         return energyDistributionToJson(energyDistribution(parseCompositionRecord(in)));
                     }});
    table.push_back({"distributionStatus", {"percent", "targets"}, distributionStatusToJson});
    table.push_back({"ratios", {"composition"}, nullptr, nullptr, writeRatios});
    table.push_back({"ratioAvailability", {"composition", "ratio"}, [](const Json& in) -> Json {
                         const auto availability = ratioAvailability(parseCompositionRecord(in), requireRatio(in));
                         return availability ? Json(*availability) : Json(nullptr);
                     }});
    table.push_back({"ratioProjection", {"composition", "food", "grams"}, [](const Json& in) -> Json {
                         const Composition composition = parseCompositionRecord(in);
                         // A single food has no map key to fall back on, so one without an id gets
                         // an empty id.
                         const Food food = parseFood(requiredObject(in, "food"), "");
                         return projectionToJson(composition, ratioProjection(composition, food, numberOrNaN(in, "grams")));
                     }});
    table.push_back({"mineralMatterEstimate", {"items"}, mineralMatterFromItems});
    table.push_back({"carbohydrateByDifference", {"values"}, carbohydrateToJson});
    table.push_back({"waterNeedByWeight", {"weightKg", "mlPerKg"}, [](const Json& in) -> Json {
                         const double weight = positiveNumber(in, "weightKg", "Peso");
                         const bool ownFactor = !isAbsent(field(in, "mlPerKg"));
                         // The factor 60 stands in only for an absent mlPerKg: 10 kg alone calls
                         // waterNeedByWeight(10, 60). A factor that is present must pass
                         // positiveNumber and is not replaced by the default.
                         return waterNeedByWeight(weight, ownFactor ? positiveNumber(in, "mlPerKg", "ml por kg") : 60);
                     }});
    table.push_back({"waterNeedByEnergy", {"kcal", "species", "mlPerKcal"}, [](const Json& in) -> Json {
                         const double kcal = positiveNumber(in, "kcal", "Calorias da dieta");
                         const bool ownFactor = !isAbsent(field(in, "mlPerKcal"));
                         // There is no default at this edge: without a factor, nullopt goes on
                         // together with the species.
                         const auto factor = ownFactor ? std::optional(positiveNumber(in, "mlPerKcal", "ml por kcal")) : std::nullopt;
                         return waterNeedByEnergy(kcal, optionalSpecies(in, "species"), factor);
                     }});
    table.push_back({"waterToOffer", {"needMl", "moistureGrams"}, [](const Json& in) -> Json {
                         return numberOrNull(waterToOffer(optionalNumber(in, "needMl"), optionalNumber(in, "moistureGrams")));
                     }});
    table.push_back({"oilVolume", {"foodName", "grams"}, [](const Json& in) -> Json {
                         return numberOrNull(oilVolume(textOrEmpty(in, "foodName"), numberOrNaN(in, "grams")));
                     }});
}

}  // namespace pradelo::engine::api
