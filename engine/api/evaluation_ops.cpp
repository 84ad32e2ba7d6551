// JSON edge of the evaluation unit: parsing and nothing else.
#include <algorithm>
#include <cmath>

#include "evaluation_json.hpp"
#include "input.hpp"
#include "json_writer.hpp"
#include "menu_records.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/errors.hpp"
#include "session.hpp"

namespace pradelo::engine::api {

namespace {


// The per-basis maps exactly as compose fills them.
MineralMatterEstimate parseMineralMatter(const Json& json) {
    MineralMatterEstimate estimate;
    // Input that is not an object yields the default estimate instead of a refusal, so a
    // composition without mineral matter data still parses.
    if (!json.is_object()) return estimate;
    const Json& ok = field(json, "ok");
    // Only a JSON true sets the flag. A missing key, the number 1 or the text "true" all read as
    // false.
    estimate.ok = ok.is_boolean() && ok.get<bool>();
    estimate.grams = optionalNumber(json, "grams").value_or(0);
    estimate.noData = textList(json, "noData");
    estimate.negative = textList(json, "negative");
    return estimate;
}

// Treats NaN and infinity as absent, so a bound, ratio or percentage read through here is either a
// finite number or empty. Callers need no finiteness test of their own.
std::optional<double> finiteNumber(const Json& input, std::string_view key) {
    const auto value = optionalNumber(input, key);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

Json codeList(const std::vector<std::string_view>& codes) {
    Json list = Json::array();
    for (const auto code : codes) list.push_back(code);
    return list;
}

// Slot i of the array belongs to ratioDefinitions()[i], so the two must keep the same order and
// the definitions must not outgrow the five slots, because ratios[i] is not range checked. An
// empty slot leaves its key out instead of writing null.
Json ratiosToJson(const std::array<std::optional<double>, 5>& ratios) {
    Json json = Json::object();
    const auto& definitions = ratioDefinitions();
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        if (ratios[i]) json[std::string(definitions[i].key)] = *ratios[i];
    }
    return json;
}

// Inverse of ratiosToJson. It walks the definitions and not the input, so keys that no definition
// names are ignored and a missing ratio leaves its slot empty.
std::array<std::optional<double>, 5> parseRatios(const Json& json) {
    std::array<std::optional<double>, 5> ratios{};
    const auto& definitions = ratioDefinitions();
    for (std::size_t i = 0; i < definitions.size(); ++i) ratios[i] = finiteNumber(json, definitions[i].key);
    return ratios;
}

std::vector<std::string_view> parseCodeList(const Json& input, std::string_view key) {
    std::vector<std::string_view> codes;
    // Stores the code held by the nutrient record, not a view of the input text. The strings from
    // textList are gone once the loop ends, and a view into them would dangle in the returned
    // vector.
    for (const auto& code : textList(input, key)) codes.push_back(lookupNutrient(code).code);
    return codes;
}

Json ratioTargetToJson(const RatioTarget& target) {
    Json json = {{"min", target.min},
                 {"max", target.max},
                 {"target", target.target},
                 {"source", target.source},
                 {"validated", false}};
    // Written only when true, so a reader has to take a missing "suggestion" as false.
    if (target.suggestion) json["suggestion"] = true;
    return json;
}

// Reads just the three numbers. The key, source and suggestion fields keep their defaults, and a
// number that is not there is carried on as NaN for the calculation to deal with instead of being
// refused here.
RatioTarget parseRatioTarget(const Json& json) {
    RatioTarget target;
    target.min = numberOrNaN(json, "min");
    target.max = numberOrNaN(json, "max");
    target.target = numberOrNaN(json, "target");
    return target;
}

Json shortfallToJson(const std::optional<DailyShortfall>& shortfall) {
    // No shortfall is answered as JSON null, not as an empty object, so the caller can tell it
    // from a shortfall of zero.
    if (!shortfall) return nullptr;
    return {{"kind", shortfall->kind}, {"amount", shortfall->amount}};
}

Json dailyShortfalls(const Json& in) {
    const Evaluation evaluation = parseEvaluation(in);
    const double dayKcal = numberOrNaN(in, "dayKcal");
    Json list = Json::array();
    for (const auto& check : evaluation.checks) {
        const auto shortfall = dailyShortfall(check, dayKcal);
        // Checks without a shortfall are skipped, so the list can be shorter than the evaluation's
        // checks and positions do not match. With three checks where only the second falls short,
        // the answer has one row. The code in each row is what ties it back to its check.
        if (!shortfall) continue;
        list.push_back({{"code", check.code}, {"kind", shortfall->kind}, {"amount", shortfall->amount}});
    }
    return list;
}

Json ratioTargetsToJson(const Json& in) {
    const Species species = requiredSpecies(in, "species");
    const auto lifeStage = optionalText(in, "lifeStage");
    // The targets become an object keyed by ratio, so their order in ratioTargets is not kept, and
    // two targets with the same key would leave only the later one.
    Json json = Json::object();
    for (const auto& target : ratioTargets(species, lifeStage))
        json[std::string(target.key)] = ratioTargetToJson(target);
    return json;
}

Json calciumPhosphorus(const Json& in) {
    const Json& targetJson = field(in, "target");
    const bool ownTarget = !isAbsent(targetJson);
    // A target that was sent but is not an object is refused here. Otherwise it would be parsed as
    // if it held no usable numbers, and the caller would not learn that the argument had the wrong
    // shape.
    if (ownTarget && !targetJson.is_object()) refuse("target", targetJson);
    // The adult default replaces the target only as a whole. A target that gives min but not max
    // is used as sent, and its gap is not filled from the default.
    const RatioTarget target = ownTarget ? parseRatioTarget(targetJson) : adultCalciumPhosphorusTarget();
    const auto check = calciumPhosphorusCheck(optionalNumber(in, "calcium"), optionalNumber(in, "phosphorus"), target);
    // The check gives no result for some inputs, and that is answered as null. Calcium and
    // phosphorus are passed on as optionals, so a missing amount reaches the calculation as
    // missing and not as zero.
    if (!check) return nullptr;
    return {{"ratio", check->ratio}, {"status", check->status}, {"calciumForTarget", check->calciumForTarget}};
}

Json proteinMinimumToJson(const Json& in) {
    const auto result = proteinMinimum(textOrEmpty(in, "species"), numberOrNaN(in, "proteinPercent"));
    if (!result) return nullptr;
    return {{"low", result->low}, {"min", result->min}};
}

Json idealAminoAcidsToJson(const Json& in) {
    const Json& amounts = field(in, "amounts");
    const Json& targets = field(in, "targets");
    // parseNutrientAmounts reads anything but an object as no amounts. That suits an absent map,
    // but a list or a text sent by mistake would vanish silently, so both maps are checked for
    // shape first.
    if (!isAbsent(amounts) && !amounts.is_object()) refuse("amounts", amounts);
    if (!isAbsent(targets) && !targets.is_object()) refuse("targets", targets);
    // A species that is not text is turned into text and handed to the calculation, not refused at
    // this edge. value_or evaluates its argument even when the species is already text.
    const auto result = idealAminoAcids(optionalText(in, "species").value_or(javaScriptText(field(in, "species"))),
                                        parseNutrientAmounts(amounts), parseNutrientAmounts(targets));
    Json rows = Json::array();
    for (const auto& row : result.rows) {
        rows.push_back({{"code", row.code},
                        {"proportion", row.proportion},
                        {"current", numberOrNull(row.current)},
                        {"target", numberOrNull(row.target)},
                        {"final", numberOrNull(row.final)},
                        {"supplement", numberOrNull(row.supplement)},
                        {"limiting", row.limiting}});
    }
    return {{"species", result.species},
            {"lysineFinal", numberOrNull(result.lysineFinal)},
            {"rows", rows},
            {"missing", codeList(result.missing)},
            {"validated", false}};
}

Json urinePhToJson(const Json& in) {
    const Composition composition = parseCompositionRecord(in);
    const auto result =
        urinePh(textOrEmpty(in, "patientId"), textOrEmpty(in, "species"), composition);
    Json grams = Json::object();
    for (const auto& term : result.gPerKgDm) grams[std::string(term.code)] = term.gPerKgDm;
    Json json = {{"patientId", result.patientId},
                 {"status", result.status},
                 {"missing", codeList(result.missing)},
                 {"gPerKgDm", grams},
                 {"validated", false}};
    // The chloride pair, "eb" and "ph" are added only when the result holds them. A reader must
    // test for the key, and can look at "status" and "missing", which are written every time.
    if (result.chlorideMg) {
        json["chlorideMg"] = {{"intrinsic", result.chlorideMg->intrinsic},
                              {"registered", result.chlorideMg->registered}};
    }
    putOptional(json, "eb", result.eb);
    putOptional(json, "ph", result.ph);
    return json;
}

// Only what the partial-data test reads: which codes each food has, and the item grams.
FoodMap parseFoods(const Json& foods) {
    FoodMap map;
    // This edge needs a real map of foods. The caller has already dealt with an absent one, so
    // anything else that is not an object is refused.
    if (!foods.is_object()) refuse("foods", foods);
    map.reserve(foods.size());
    for (const auto& [id, json] : foods.items()) {
        Food food;
        // The id comes from the map key. An id inside the food record is not read.
        food.id = id;
        food.per100g = parseNutrientAmounts(field(json, "per100g"));
        map.emplace(id, std::move(food));
    }
    return map;
}

// menuOf picks the menu from the input or from the open one. Only the fields the partial-data test
// needs are filled, so this MenuInput is not a full copy of the menu.
MenuInput parseMenuItems(const Json& input, const OpenMenu* open) {
    const Json& object = menuOf(input, open);
    if (!object.is_object()) refuse("menu", object);
    MenuInput menu;
    menu.id = textOrEmpty(object, "id");
    menu.patientId = textOrEmpty(object, "patientId");
    const Json& items = field(object, "items");
    // Missing items, or items that are not a list, give a menu without items and no refusal.
    if (!items.is_array()) return menu;
    for (const auto& item : items) {
        const Json& grams = field(item, "grams");
        // Grams that are not a JSON number count as 0, so the item stays in the menu under its
        // food id. The last field is left empty because the partial-data test has no use for it.
        menu.items.push_back(
            {textOrEmpty(item, "foodId"), grams.is_number() ? grams.get<double>() : 0, ""});
    }
    return menu;
}

void writePartialDataCodes(Session& session, const Json& in, OpenMenu* open, JsonWriter& out) {
    requireStored(in, open, {.composition = true, .menu = true});
    // Storage for a composition that has to be parsed from the input. The reference on the next
    // line may point into it, so it has to be declared here and live until the codes are written.
    std::optional<Composition> parsed;
    const Composition& composition = compositionOf(in, open, parsed);
    const MenuInput menu = parseMenuItems(in, open);
    const Json& foods = field(in, "foods");
    // Without a food map the foods kept by storeFoods are used.
    out.textArray(isAbsent(foods) ? partialDataCodes(composition, menu, session.foods())
                                  : partialDataCodes(composition, menu, parseFoods(foods)));
}

// The text of evaluationToJson's tree, keys in byte order.
void writeEvaluation(JsonWriter& out, const Evaluation& evaluation) {
    // The writer emits members in the order of these calls, so the sorting is done by hand. A new
    // member must be put at its sorted place, as "max" stands before "min" and "min" before
    // "name", and it must be added to evaluationToJson as well, or the two forms drift apart.
    out.beginObject();
    out.key("aboveMax");
    out.textArray(evaluation.aboveMax);
    out.key("belowMin");
    out.textArray(evaluation.belowMin);
    out.optionalMember("calciumPhosphorusRatio", evaluation.calciumPhosphorusRatio);
    out.key("checks");
    out.beginArray();
    for (const auto& check : evaluation.checks) {
        out.beginObject();
        out.member("code", check.code);
        out.optionalMember("max", check.max);
        out.optionalMember("min", check.min);
        out.member("name", check.name);
        out.optionalMember("percentOfMin", check.percentOfMin);
        out.member("status", checkStatusName(check.status));
        out.member("unit", check.unit);
        out.member("valuePer1000kcal", check.valuePer1000kcal);
        out.endObject();
    }
    out.endArray();
    out.key("missingData");
    out.textArray(evaluation.missingData);
    out.member("patientId", evaluation.patientId);
    out.member("profileId", evaluation.profileId);
    out.key("ratios");
    // Sorted once, on the first call, and reused after that. Positions are sorted instead of keys
    // because evaluation.ratios is indexed by definition position. If the definitions had the keys
    // "b" and "a" in that order, this would hold 1, 0, and the loop below would write slot 1
    // first.
    static const std::vector<std::size_t> order = [] {
        std::vector<std::size_t> positions(ratioDefinitions().size());
        for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
        std::sort(positions.begin(), positions.end(),
                  [](std::size_t a, std::size_t b) { return ratioDefinitions()[a].key < ratioDefinitions()[b].key; });
        return positions;
    }();
    out.beginObject();
    for (const std::size_t i : order) {
        // An empty ratio is left out, matching ratiosToJson.
        if (evaluation.ratios[i]) out.member(ratioDefinitions()[i].key, *evaluation.ratios[i]);
    }
    out.endObject();
    out.endObject();
}

void writeEvaluate(Session&, const Json& in, OpenMenu* open, JsonWriter& out) {
    requireStored(in, open, {.composition = true, .profile = true});
    // These two hold whatever has to be parsed from the input. composition and profile may refer
    // into them, so they must outlive the evaluation.
    std::optional<Composition> parsedComposition;
    std::optional<RequirementProfile> parsedProfile;
    const Composition& composition = compositionOf(in, open, parsedComposition);
    const RequirementProfile& profile = profileOf(in, open, parsedProfile);
    // The kept evaluation is dropped before the new one is computed. If evaluate or the writing
    // throws, the open menu is left with no evaluation instead of one that belongs to earlier
    // inputs.
    if (open) open->evaluation.reset();
    const Evaluation evaluation = evaluate(composition, profile);
    writeEvaluation(out, evaluation);
    // Kept only after the answer was written in full. What is stored is the form readBack returns,
    // not the local object. Without an open menu nothing is kept.
    if (open) open->evaluation = readBack(evaluation);
}

}  // namespace

// ---- Shared JSON forms ------------------------------------------------------------------------

NutrientAmounts parseNutrientAmounts(const Json& map) {
    // Starts with all slots empty, and returns them that way for input that is not an object.
    NutrientAmounts amounts{};
    if (!map.is_object()) return amounts;
    for (const auto& [code, value] : map.items()) {
        const auto* nutrient = findNutrient(code);
        // Codes the catalog does not know are skipped without an error. If two keys resolve to the
        // same nutrient, the one read later wins, since both write the same slot.
        if (!nutrient) continue;
        const auto amount = optionalNumber(map, code);
        if (amount && std::isfinite(*amount)) amounts[nutrient->index] = *amount;
    }
    return amounts;
}

Json nutrientAmountsToJson(const NutrientAmounts& amounts) {
    Json map = Json::object();
    const auto catalog = nutrientCatalog();
    for (std::size_t i = 0; i < nutrientCount; ++i) {
        // Empty slots are left out, which keeps "no data" apart from a measured 0: a slot holding
        // 0 is written as 0, an empty one has no key.
        if (amounts[i]) map[std::string(catalog[i].code)] = *amounts[i];
    }
    return map;
}

Composition parseCompositionRecord(const Json& input, std::string_view key) {
    const Json& object = requiredObject(input, key);
    Composition c;
    c.patientId = textOrEmpty(object, "patientId");
    c.menuId = textOrEmpty(object, "menuId");
    // Missing totals and energies become 0 here, unlike the nutrient amounts, where a missing
    // value stays empty.
    c.totalGrams = optionalNumber(object, "totalGrams").value_or(0);
    c.energyKcal = optionalNumber(object, "energyKcal").value_or(0);
    c.declaredEnergyKcal = optionalNumber(object, "declaredEnergyKcal").value_or(0);
    const auto atwater = optionalText(object, "atwater");
    // Only the exact text "padrao" selects that set. An absent value, a different spelling or any
    // other text falls to Modificado.
    c.atwater = atwater && *atwater == "padrao" ? AtwaterSet::Padrao : AtwaterSet::Modificado;
    c.totals = parseNutrientAmounts(field(object, "totals"));
    c.missingFoods = textList(object, "missingFoods");
    c.mineralMatter = parseMineralMatter(field(object, "mineralMatter"));
    // Has to stay last, after the grams, energies and totals are in place. The maps it fills are
    // not read from the input, so values sent for them have no effect.
    fillDerivedMaps(c);
    return c;
}

NutrientBound parseBound(const Json& bound, std::string_view key) {
    // An absent bound means no limit on either side. In an object each side is read on its own, so
    // {"min": 5} gives a lower limit of 5 and no upper one.
    if (isAbsent(bound)) return {};
    if (!bound.is_object()) refuse(key, bound);
    return {finiteNumber(bound, "min"), finiteNumber(bound, "max")};
}

Json boundToJson(const NutrientBound& bound) {
    Json json = Json::object();
    putOptional(json, "min", bound.min);
    putOptional(json, "max", bound.max);
    return json;
}

RequirementProfile parseRequirementProfile(const Json& input, std::string_view key) {
    const Json& object = requiredObject(input, key);
    RequirementProfile profile;
    profile.id = textOrEmpty(object, "id");
    profile.name = textOrEmpty(object, "name");
    const Json& rows = field(object, "per1000kcal");
    // A profile without rows is accepted and comes back with id and name only.
    if (isAbsent(rows)) return profile;
    // A list of { code, min?, max? } keeps the rows' order; an object is read in key order.
    if (rows.is_array()) {
        // Repeated codes in a list are kept as separate rows. The min and max stand beside the
        // code in the same object, which is why the whole row is passed to parseBound.
        profile.per1000kcal.reserve(rows.size());
        for (const auto& row : rows) {
            const auto code = optionalText(row, "code");
            if (!code) refuse("per1000kcal", row);
            profile.per1000kcal.push_back({*code, parseBound(row, "per1000kcal")});
        }
        return profile;
    }
    if (!rows.is_object()) refuse("per1000kcal", rows);
    profile.per1000kcal.reserve(rows.size());
    // Passing the code as the key makes a refused bound name the nutrient at fault. An absent
    // bound still adds a row, with both sides open.
    for (const auto& [code, bound] : rows.items()) profile.per1000kcal.push_back({code, parseBound(bound, code)});
    return profile;
}

// Writes the list form, the one parseRequirementProfile reads without changing the row order. Each
// row is flat, with the code placed next to min and max.
Json requirementProfileToJson(const RequirementProfile& profile) {
    Json rows = Json::array();
    for (const auto& row : profile.per1000kcal) {
        Json json = boundToJson(row.bound);
        json["code"] = row.code;
        rows.push_back(std::move(json));
    }
    return {{"id", profile.id}, {"name", profile.name}, {"per1000kcal", rows}};
}

Json checkToJson(const NutrientCheck& check) {
    Json json = {{"code", check.code},
                 {"name", check.name},
                 {"unit", check.unit},
                 {"valuePer1000kcal", check.valuePer1000kcal},
                 {"status", checkStatusName(check.status)}};
    putOptional(json, "min", check.min);
    putOptional(json, "max", check.max);
    putOptional(json, "percentOfMin", check.percentOfMin);
    return json;
}

NutrientCheck parseCheck(const Json& json) {
    if (!json.is_object()) refuse("check", json);
    // Only the code is taken from the input to identify the nutrient. Name, unit and index come
    // from the catalog, so a differing name or unit in the JSON is ignored.
    const auto& nutrient = lookupNutrient(textOrEmpty(json, "code"));
    NutrientCheck check;
    check.code = nutrient.code;
    check.name = nutrient.name;
    check.unit = nutrient.unit;
    check.index = nutrient.index;
    check.valuePer1000kcal = optionalNumber(json, "valuePer1000kcal").value_or(0);
    const auto statusText = textOrEmpty(json, "status");
    const auto status = parseCheckStatus(statusText);
    // An unknown status is refused instead of defaulted. The dereference below relies on refuse
    // not returning.
    if (!status) refuse("status", field(json, "status"));
    check.status = *status;
    check.min = finiteNumber(json, "min");
    check.max = finiteNumber(json, "max");
    check.percentOfMin = finiteNumber(json, "percentOfMin");
    return check;
}

// Builds the same content as writeEvaluation, but as a tree. Any change to a member here has to be
// made there too.
Json evaluationToJson(const Evaluation& evaluation) {
    Json checks = Json::array();
    for (const auto& check : evaluation.checks) checks.push_back(checkToJson(check));
    Json json = {{"patientId", evaluation.patientId},
                 {"profileId", evaluation.profileId},
                 {"checks", checks},
                 {"belowMin", codeList(evaluation.belowMin)},
                 {"aboveMax", codeList(evaluation.aboveMax)},
                 {"missingData", codeList(evaluation.missingData)},
                 {"ratios", ratiosToJson(evaluation.ratios)}};
    putOptional(json, "calciumPhosphorusRatio", evaluation.calciumPhosphorusRatio);
    return json;
}

Evaluation parseEvaluation(const Json& input, std::string_view key) {
    const Json& object = requiredObject(input, key);
    Evaluation evaluation;
    evaluation.patientId = textOrEmpty(object, "patientId");
    evaluation.profileId = textOrEmpty(object, "profileId");
    const Json& checks = field(object, "checks");
    if (!isAbsent(checks)) {
        // Absent checks mean none, while a value of another type is refused.
        if (!checks.is_array()) refuse("checks", checks);
        evaluation.checks.reserve(checks.size());
        for (const auto& check : checks) evaluation.checks.push_back(parseCheck(check));
    }
    // These lists are read as sent and are not derived again from the checks, so nothing here
    // makes them agree with each check's status.
    evaluation.belowMin = parseCodeList(object, "belowMin");
    evaluation.aboveMax = parseCodeList(object, "aboveMax");
    evaluation.missingData = parseCodeList(object, "missingData");
    evaluation.ratios = parseRatios(field(object, "ratios"));
    evaluation.calciumPhosphorusRatio = finiteNumber(object, "calciumPhosphorusRatio");
    return evaluation;
}

// ---- Operations -------------------------------------------------------------------------------

void addEvaluationOperations(std::vector<Operation>& table) {
    // The last three places of an entry are for a function of the input alone, one that also takes
    // the session, and one that writes its answer straight to a JsonWriter. The first two
    // operations use the writer place and leave the others null.
    table.push_back({"evaluate", {"composition", "profile"}, nullptr, nullptr, writeEvaluate});
    table.push_back({"partialDataCodes", {"composition", "menu", "foods"}, nullptr, nullptr, writePartialDataCodes});
    table.push_back({"dailyShortfall", {"check", "dayKcal"}, [](const Json& in) -> Json {
                         // An absent check is not an object, so parseCheck refuses it. The answer
                         // is null only when a valid check has no shortfall.
                         return shortfallToJson(
                             dailyShortfall(parseCheck(field(in, "check")), numberOrNaN(in, "dayKcal")));
                     }});
    table.push_back({"dailyShortfalls", {"evaluation", "dayKcal"}, dailyShortfalls});
    table.push_back({"ratioTargets", {"species", "lifeStage"}, ratioTargetsToJson});
    table.push_back({"ratioStatus", {"ratio", "target"}, [](const Json& in) -> Json {
                         // The target must be sent here. Unlike calciumPhosphorusCheck, this
                         // operation has no default to fall back on.
                         return ratioStatus(numberOrNaN(in, "ratio"), parseRatioTarget(requiredObject(in, "target")));
                     }});
    table.push_back({"calciumPhosphorusCheck", {"calcium", "phosphorus", "target"}, calciumPhosphorus});
    table.push_back({"proteinMinimum", {"species", "proteinPercent"}, proteinMinimumToJson});
    table.push_back({"idealAminoAcids", {"species", "amounts", "targets"}, idealAminoAcidsToJson});
    table.push_back({"urinePh", {"patientId", "species", "composition"}, urinePhToJson});
}

}  // namespace pradelo::engine::api
