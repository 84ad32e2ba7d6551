// JSON edge of the supplementation unit: parsing and nothing else.
#include <cmath>

#include "evaluation_json.hpp"
#include "input.hpp"
#include "json_writer.hpp"
#include "menu_records.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/supplementation.hpp"

namespace pradelo::engine::api {

namespace {

// The key names the input in the refusal message, since one food and a list of foods both come
// through here. Only id, name and per100g are read; the other fields of Food keep their defaults.
Food parseFood(const Json& json, std::string_view key) {
    if (!json.is_object()) refuse(key, json);
    Food food;
    food.id = textOrEmpty(json, "id");
    food.name = textOrEmpty(json, "name");
    food.per100g = parseNutrientAmounts(field(json, "per100g"));
    return food;
}

// An absent map gives an empty one, and a name without a number is dropped instead of stored as 0.
// For example, {"a": 10, "b": null} leaves only "a", so a lookup of "b" finds nothing.
std::unordered_map<std::string, double> percentMap(const Json& input, std::string_view key) {
    const Json& map = field(input, key);
    std::unordered_map<std::string, double> values;
    if (isAbsent(map)) return values;
    if (!map.is_object()) refuse(key, map);
    for (const auto& [name, value] : map.items()) {
        if (const auto number = optionalNumber(map, name)) values.emplace(name, *number);
    }
    return values;
}

SupplementPercentages parsePercentages(const Json& input) {
    const Json& json = field(input, "percentages");
    SupplementPercentages percentages;
    if (isAbsent(json)) return percentages;
    if (!json.is_object()) refuse("percentages", json);
    // A missing "all" counts as 0, while fiberDmPct below stays optional, so the calculation can
    // tell an unset fibre target from a target of 0.
    percentages.all = optionalNumber(json, "all").value_or(0);
    percentages.groups = percentMap(json, "groups");
    percentages.nutrients = percentMap(json, "nutrients");
    percentages.fiberDmPct = optionalNumber(json, "fiberDmPct");
    return percentages;
}

// One row as dailyRowToJson's tree printed, keys in byte order.
void writeDailyRow(JsonWriter& out, const DailyNutrientRow& row) {
    out.beginObject();
    out.member("aboveMax", row.aboveMax);
    out.member("code", row.code);
    out.member("deficitPerDay", row.deficitPerDay);
    // This member, pct and targetDmPercent are optional and are left out when they have no value,
    // so a reader must not expect the same members in each row.
    out.optionalMember("dmPercent", row.dmPercent);
    out.member("excessPerDay", row.excessPerDay);
    out.member("group", row.group);
    out.member("hasRequirement", row.hasRequirement);
    out.member("maxPerDay", row.maxPerDay);
    out.member("menuPerDay", row.menuPerDay);
    out.member("minPerDay", row.minPerDay);
    out.member("name", row.name);
    out.member("partial", row.partial);
    out.optionalMember("pct", row.pct);
    out.member("restrictPerDay", row.restrictPerDay);
    out.member("status", row.status);
    out.member("supplementPerDay", row.supplementPerDay);
    out.optionalMember("targetDmPercent", row.targetDmPercent);
    out.member("targetPerDay", row.targetPerDay);
    out.member("unit", row.unit);
    out.endObject();
}

void writeDailyNutrientTable(Session&, const Json& in, OpenMenu* open, JsonWriter& out) {
    // Checked first, so that a keyed call without its records fails by naming what is missing
    // before any parsing is done.
    requireStored(in, open, {.composition = true, .evaluation = true});
    // Storage for records sent in the input. The references below may point here, so both must
    // outlive the call to dailyNutrientTable.
    std::optional<Evaluation> parsedEvaluation;
    std::optional<Composition> parsedComposition;
    const Evaluation& evaluation = evaluationOf(in, open, parsedEvaluation);
    const Composition& composition = compositionOf(in, open, parsedComposition);
    const auto partialCodes = textList(in, "partialCodes");
    // A missing dayKcal arrives as NaN and not as 0, so it cannot pass for a real amount of
    // energy.
    const auto table = dailyNutrientTable(evaluation, composition, numberOrNaN(in, "dayKcal"), parsePercentages(in), partialCodes);
    out.beginObject();
    out.member("dayKcal", table.dayKcal);
    out.member("patientId", table.patientId);
    out.key("rows");
    out.beginArray();
    for (const auto& row : table.rows) writeDailyRow(out, row);
    out.endArray();
    out.member("validated", false);
    out.endObject();
}

Json commercialFoodShareOperation(const Json& in) {
    // The commercial food's composition comes first and the whole menu's second. Both have the
    // same type, so the compiler would not notice if they were swapped.
    const auto share = commercialFoodShare(parseCompositionRecord(in, "commercial"), parseCompositionRecord(in),
                                           numberOrNaN(in, "dayKcal"));
    return {{"patientId", share.patientId},     {"dayKcal", share.dayKcal},
            {"gramsPerDay", share.gramsPerDay}, {"sharePct", share.sharePct},
            {"perDay", nutrientAmountsToJson(share.perDay)}, {"validated", false}};
}

Json foodsWithoutGroupDataOperation(const Json& in) {
    const Json& list = requiredList(in, "foods");
    std::vector<Food> foods;
    // Reserves the full size once, because each food in the list is copied into the vector.
    foods.reserve(list.size());
    for (const auto& food : list) foods.push_back(parseFood(food, "foods"));
    return foodsWithoutGroupData(foods, textOrEmpty(in, "group"), textList(in, "evaluatedCodes"));
}

Json fineTuneToJson(const FineTuneResult& result) {
    // A fine-tune with no solution is still a successful call. It answers "ok": false with a
    // reason and a message and has no "error" member, so isError stays false and callers must test
    // "ok" before reading addGrams.
    if (!result.ok) {
        return {{"patientId", result.patientId}, {"ok", false}, {"reason", result.reason}, {"message", result.message}};
    }
    return {{"patientId", result.patientId},
            {"ok", true},
            {"addGrams", result.addGrams},
            {"resultPer1000kcal", result.resultPer1000kcal}};
}

Json fineTuneOneOperation(const Json& in) {
    const Composition composition = parseCompositionRecord(in);
    const Food food = parseFood(field(in, "food"), "food");
    const auto code = textOrEmpty(in, "code");
    // The two numbers are treated differently when missing: the wanted value becomes NaN, while
    // removableGrams becomes 0, meaning that nothing may be removed.
    return fineTuneToJson(fineTuneOne(composition, food, code, numberOrNaN(in, "desiredPer1000kcal"),
                                      optionalNumber(in, "removableGrams").value_or(0)));
}

Json previewOperation(const Json& in) {
    const Composition composition = parseCompositionRecord(in);
    const Food food = parseFood(field(in, "food"), "food");
    const auto preview = fineTuneOnePreview(composition, food, textList(in, "codes"), numberOrNaN(in, "grams"));
    Json values = Json::object();
    // A code whose value cannot be written as a number stays in the object as null, so it can be
    // told from a code that is not in the preview.
    for (const auto& [code, value] : preview.values) values[std::string(code)] = numberOrNull(value);
    return {{"patientId", preview.patientId}, {"values", values}};
}

// Shared by fineTuneSeveral and fineTuneCandidates, so both read targets by the same rules. A
// missing target value becomes NaN; a missing maximum stays empty, which means no upper limit was
// sent.
std::vector<FineTuneTarget> parseTargets(const Json& in) {
    std::vector<FineTuneTarget> targets;
    for (const auto& target : requiredList(in, "targets")) {
        if (!target.is_object()) refuse("targets", target);
        targets.push_back({textOrEmpty(target, "code"), numberOrNaN(target, "targetPer1000kcal"),
                           optionalNumber(target, "maxPer1000kcal")});
    }
    return targets;
}

// Also the base of each fineTuneCandidates entry, so a member added here appears in both answers.
// Only afterPer1000kcal may be null; the other numbers are written as they are.
Json severalToJson(const FineTuneSeveral& result) {
    Json rows = Json::array();
    for (const auto& row : result.rows) {
        rows.push_back({{"code", row.code},
                        {"beforePer1000kcal", row.beforePer1000kcal},
                        {"afterPer1000kcal", numberOrNull(row.afterPer1000kcal)},
                        {"targetPer1000kcal", row.targetPer1000kcal},
                        {"status", row.status}});
    }
    return {{"patientId", result.patientId}, {"addGrams", result.addGrams}, {"addedKcal", result.addedKcal}, {"rows", rows}};
}

Json fineTuneSeveralOperation(const Json& in) {
    const Composition composition = parseCompositionRecord(in);
    const Food food = parseFood(field(in, "food"), "food");
    return severalToJson(fineTuneSeveral(composition, food, parseTargets(in)));
}

Json fineTuneCandidatesOperation(const Json& in) {
    const Composition composition = parseCompositionRecord(in);
    std::vector<Food> foods;
    for (const auto& food : requiredList(in, "foods")) foods.push_back(parseFood(food, "foods"));
    Json list = Json::array();
    // The candidates keep the order in which the calculation returns them. Each entry is the
    // fineTuneSeveral answer with foodId, driver and reached added to the same object.
    for (const auto& candidate : fineTuneCandidates(composition, foods, parseTargets(in))) {
        Json entry = severalToJson(candidate.result);
        entry["foodId"] = candidate.foodId;
        entry["driver"] = candidate.driver;
        entry["reached"] = candidate.reached;
        list.push_back(std::move(entry));
    }
    return list;
}

Json factorToJson(const ScalingFactor& factor) { return {{"patientId", factor.patientId}, {"factor", factor.factor}}; }

// Uses the same isAbsent test as the parsers above, so a value counts as given here exactly when
// they would go on to read it.
bool given(const Json& in, std::string_view key) { return !isAbsent(field(in, key)); }

// The three factors at once, each only when its wanted value is given.
Json scalingFactorsOperation(const Json& in) {
    const Composition composition = parseCompositionRecord(in);
    Json json = {{"patientId", composition.patientId}};
    // One target energy gives two factors, and supplementKcal is read only in this branch. With
    // neither targetKcal nor wantedGrams in the input, the answer holds just the patientId.
    if (given(in, "targetKcal")) {
        const double target = numberOrNaN(in, "targetKcal");
        json["energy"] = energyScalingFactor(composition, target).factor;
        json["easy"] = easyFactor(composition, target, optionalNumber(in, "supplementKcal")).factor;
    }
    if (given(in, "wantedGrams")) json["weight"] = weightScalingFactor(composition, numberOrNaN(in, "wantedGrams")).factor;
    return json;
}

Json applyFactorOperation(const Json& in) {
    const double factor = numberOrNaN(in, "factor");
    // Checked before the list is read, so a bad factor is refused even when there are no items to
    // scale.
    requireScalingFactor(factor);
    Json items = Json::array();
    for (const auto& item : requiredList(in, "items")) {
        if (!item.is_object()) refuse("items", item);
        // Starts from a copy, so the other fields of the item return unchanged and only grams is
        // replaced. Rounding comes after the multiplication: 80 g at a factor of 1.5 passes 120 to
        // roundGrams. An item without grams counts as 0.
        Json scaled = item;
        scaled["grams"] = roundGrams(optionalNumber(item, "grams").value_or(0) * factor);
        items.push_back(std::move(scaled));
    }
    return items;
}

RecipeLabelOptions parseLabelOptions(const Json& in) {
    // The options object itself is required, but items, supplementComp and feedingWeights inside
    // it may each be left out.
    const Json& options = requiredObject(in, "options");
    RecipeLabelOptions parsed;
    const Json& items = field(options, "items");
    if (!isAbsent(items)) {
        if (!items.is_array()) refuse("items", items);
        for (const auto& item : items) {
            if (!item.is_object()) refuse("items", item);
            // An ingredient without grams stays in the list with 0 instead of being refused.
            parsed.items.push_back({textOrEmpty(item, "foodId"), optionalNumber(item, "grams").value_or(0),
                                    textOrEmpty(item, "name")});
        }
    }
    // Tested first so that supplementComp stays unset when nothing was sent, instead of being
    // parsed from an absent record.
    if (given(options, "supplementComp")) parsed.supplementComp = parseCompositionRecord(options, "supplementComp");
    parsed.species = optionalSpecies(options, "species");
    parsed.lifeStage = textOrEmpty(options, "lifeStage");
    parsed.partialCodes = textList(options, "partialCodes");
    const Json& weights = field(options, "feedingWeights");
    if (!isAbsent(weights)) {
        if (!weights.is_array()) refuse("feedingWeights", weights);
        for (const auto& weight : weights) {
            // A weight that is not a number, null included, refuses the call, and the refusal is
            // given the whole list, not just the bad entry. There is no default of 0 here as there
            // is for grams.
            if (!weight.is_number()) refuse("feedingWeights", weights);
            parsed.feedingWeights.push_back(weight.get<double>());
        }
    }
    return parsed;
}

Json recipeLabelOperation(const Json& in) {
    const auto label = recipeLabel(textOrEmpty(in, "patientId"), parseCompositionRecord(in), parseLabelOptions(in));
    Json ingredients = Json::array();
    for (const auto& i : label.ingredients) ingredients.push_back({{"foodId", i.foodId}, {"grams", i.grams}, {"pct", i.pct}});
    Json feeding = Json::array();
    for (const auto& row : label.feedingTable) {
        feeding.push_back({{"weightKg", row.weightKg}, {"kcalPerDay", row.kcalPerDay}, {"gramsPerDay", row.gramsPerDay}});
    }
    Json guarantees = Json::array();
    for (const auto& row : label.guarantees) {
        Json json = {{"code", row.code},   {"name", row.name},    {"unit", row.unit},
                     {"kind", row.kind},   {"perKg", numberOrNull(row.perKg)}, {"partial", row.partial}};
        // A guarantee may have a minimum, a maximum or both, and only those that are set are
        // added. perKg is written in every row, as null when it has no number.
        putOptional(json, "min", row.min);
        putOptional(json, "max", row.max);
        guarantees.push_back(std::move(json));
    }
    Json json = {{"patientId", label.patientId}, {"recipeGrams", label.recipeGrams}, {"emKcalPerKg", label.emKcalPerKg},
                 {"ingredients", ingredients},   {"feedingTable", feeding},         {"guarantees", guarantees},
                 {"animalOrigin", label.animalOrigin}, {"validated", false}};
    // The warning follows the animalOrigin flag, so the two cannot disagree; without animal origin
    // the member is missing, not empty.
    if (label.animalOrigin) json["warning"] = ruminantWarning;
    if (label.feedingNote) json["feedingNote"] = *label.feedingNote;
    return json;
}

NutrientAmounts amountsInput(const Json& in) {
    const Json& amounts = field(in, "amounts");
    // An absent value is let through to parseNutrientAmounts. Anything else that is not an object
    // is refused here, where the input's own name, "amounts", can be given.
    if (!isAbsent(amounts) && !amounts.is_object()) refuse("amounts", amounts);
    return parseNutrientAmounts(amounts);
}

}  // namespace

void addSupplementationOperations(std::vector<Operation>& table) {
    // Registered by position with run and runInSession empty, because this operation writes its
    // own text. It is also in the keyed list of operations.cpp, under this exact name; renaming it
    // here alone would stop it from reading the open menu.
    table.push_back({"dailyNutrientTable", {"evaluation", "composition", "dayKcal", "percentages", "partialCodes"},
                     nullptr, nullptr, writeDailyNutrientTable});
    table.push_back({"commercialFoodShare", {"commercial", "composition", "dayKcal"}, commercialFoodShareOperation});
    table.push_back({"foodsWithoutGroupData", {"foods", "group", "evaluatedCodes"}, foodsWithoutGroupDataOperation});
    table.push_back({"fineTuneOne", {"composition", "food", "code", "desiredPer1000kcal", "removableGrams"}, fineTuneOneOperation});
    table.push_back({"fineTuneOnePreview", {"composition", "food", "codes", "grams"}, previewOperation});
    table.push_back({"fineTuneSeveral", {"composition", "food", "targets"}, fineTuneSeveralOperation});
    table.push_back({"fineTuneCandidates", {"composition", "foods", "targets"}, fineTuneCandidatesOperation});
    table.push_back({"supplementedRatios", {"rows"}, [](const Json& in) -> Json {
                         std::vector<DailyAmount> rows;
                         for (const auto& row : requiredList(in, "rows")) {
                             if (!row.is_object()) refuse("rows", row);
                             // Both amounts stay optional, so a missing one reaches the
                             // calculation as missing and not as 0.
                             rows.push_back({textOrEmpty(row, "code"), optionalNumber(row, "menuPerDay"), optionalNumber(row, "supplementPerDay")});
                         }
                         const auto ratios = supplementedRatios(rows);
                         Json result = Json::object();
                         const auto& definitions = ratioDefinitions();
                         // ratios[i] belongs to definitions[i], so both must keep the same length
                         // and order. A ratio without a value is left out of the answer instead of
                         // being written as null.
                         for (std::size_t i = 0; i < definitions.size(); ++i) {
                             if (ratios[i]) result[std::string(definitions[i].key)] = *ratios[i];
                         }
                         return result;
                     }});
    // Gives the same factor as "energy" in scalingFactors, which calls the same function with the
    // same inputs; there it comes together with the other factors.
    table.push_back({"energyScalingFactor", {"composition", "targetKcal"}, [](const Json& in) -> Json {
                         return factorToJson(energyScalingFactor(parseCompositionRecord(in), numberOrNaN(in, "targetKcal")));
                     }});
    table.push_back({"easyFactor", {"composition", "targetKcal", "supplementKcal"}, [](const Json& in) -> Json {
                         // The supplement's energy is passed as an optional without a default,
                         // just as scalingFactors does, so both give the same easy factor for the
                         // same input.
                         return factorToJson(easyFactor(parseCompositionRecord(in), numberOrNaN(in, "targetKcal"),
                                                        optionalNumber(in, "supplementKcal")));
                     }});
    table.push_back({"weightScalingFactor", {"composition", "wantedGrams"}, [](const Json& in) -> Json {
                         return factorToJson(weightScalingFactor(parseCompositionRecord(in), numberOrNaN(in, "wantedGrams")));
                     }});
    table.push_back({"scalingFactors", {"composition", "targetKcal", "supplementKcal", "wantedGrams"}, scalingFactorsOperation});
    table.push_back({"applyFactor", {"items", "factor"}, applyFactorOperation});
    table.push_back({"roundGrams", {"grams"}, [](const Json& in) -> Json { return roundGrams(numberOrNaN(in, "grams")); }});
    table.push_back({"recipeLabel", {"patientId", "composition", "options"}, recipeLabelOperation});
    // This operation and listedByComponents read their amounts through amountsInput, so both
    // accept and refuse the same inputs.
    table.push_back({"supplementComponents", {"amounts"},
                     [](const Json& in) -> Json { return supplementComponents(amountsInput(in)); }});
    table.push_back({"listedByComponents", {"amounts"},
                     [](const Json& in) -> Json { return listedByComponents(amountsInput(in)); }});
    table.push_back({"isAnimalOrigin", {"ingredientNames"},
                     [](const Json& in) -> Json { return isAnimalOrigin(textList(in, "ingredientNames")); }});
}

}  // namespace pradelo::engine::api
