// JSON edge of the plans unit: parsing and nothing else.
#include <cmath>
#include <limits>

#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/plans.hpp"

namespace pradelo::engine::api {

namespace {

// A number the typed function checks; a value of another type is refused with the same
// message the function gives, showing the value as the client wrote it.
double checkedNumber(const Json& value, std::string_view before, std::string_view after) {
    // Only the type is tested, so -3 or 0.5 passes through and the typed function has to judge the
    // range.
    if (value.is_number()) return value.get<double>();
    throw CalculationInputError(std::string(before) + javaScriptText(value) + std::string(after));
}

std::vector<PlanMenuInput> planMenusOf(const Json& in) {
    std::vector<PlanMenuInput> menus;
    for (const auto& menu : listOf(in, "menus")) {
        // The braces fill PlanMenuInput by position, and the last six values share one type, so
        // swapping two of them would still compile. Keep this order in step with the struct.
        menus.push_back({textOrEmpty(menu, "menuId"), textOrEmpty(menu, "patientId"), numberIfAny(menu, "energyKcal"),
                         numberIfAny(menu, "totalGrams"), numberIfAny(menu, "mealsPerDay"), numberIfAny(menu, "sharePct"),
                         numberIfAny(menu, "fixedGramsPerDay"), numberIfAny(menu, "days")});
    }
    return menus;
}

// Writes the same keys that amountsOf reads, which lets a client send the planDailyAmounts answer
// back as "amounts" for planAverageDay.
Json toJson(const PlanDailyAmounts& amounts) {
    Json menus = Json::array();
    for (const auto& menu : amounts.menus) {
        menus.push_back(Json{{"menuId", menu.menuId},         {"days", numberOrNull(menu.days)},
                             {"kcalPerDay", menu.kcalPerDay}, {"scale", menu.scale},
                             {"gramsPerDay", menu.gramsPerDay}, {"gramsPerMeal", menu.gramsPerMeal}});
    }
    return Json{{"patientId", amounts.patientId}, {"mode", amounts.mode}, {"targetKcal", amounts.targetKcal}, {"menus", menus}};
}

// Rebuilds the typed amounts from JSON. The numeric fields fall back to 0 when no number is read,
// except days, which stays optional so that an unknown duration is not confused with zero days.
PlanDailyAmounts amountsOf(const Json& in) {
    const Json& json = requiredObject(in, "amounts");
    PlanDailyAmounts amounts{textOrEmpty(json, "patientId"), textOrEmpty(json, "mode"),
                             numberIfAny(json, "targetKcal").value_or(0), {}};
    for (const auto& menu : listOf(json, "menus")) {
        amounts.menus.push_back({textOrEmpty(menu, "menuId"), numberIfAny(menu, "days"),
                                 numberIfAny(menu, "kcalPerDay").value_or(0), numberIfAny(menu, "scale").value_or(0),
                                 numberIfAny(menu, "gramsPerDay").value_or(0), numberIfAny(menu, "gramsPerMeal").value_or(0)});
    }
    return amounts;
}

PlanMenuItems itemsByMenuOf(const Json& in) {
    PlanMenuItems byMenu;
    const Json& json = field(in, "itemsByMenuId");
    // Without an object there are no menus to read, so the map comes back empty and no error is
    // raised at this point.
    if (!json.is_object()) return byMenu;
    for (const auto& [menuId, items] : json.items()) {
        // A menu whose items did not load (null) stays out, so the average names it
        // instead of counting it as an empty menu.
        if (!items.is_array()) continue;
        // Indexing creates the entry before any item is read, so an empty array still registers
        // its menu. With {"a": [], "b": null} the result holds "a" with an empty list and has no
        // "b".
        auto& list = byMenu[menuId];
        for (const auto& item : items) {
            // An item without readable grams is kept with 0 instead of being dropped, so the food
            // still appears in the list.
            list.push_back(MenuItem{textOrEmpty(item, "foodId"), numberIfAny(item, "grams").value_or(0), ""});
        }
    }
    return byMenu;
}

Json toJson(const MenuInput& menu) {
    Json items = Json::array();
    // Only the food and its grams are written; the third member of MenuItem does not reach the
    // answer.
    for (const auto& item : menu.items) items.push_back(Json{{"foodId", item.foodId}, {"grams", item.grams}});
    return Json{{"id", menu.id}, {"patientId", menu.patientId}, {"items", items}};
}

Json toJson(const RotationCalendar& calendar) {
    Json steps = Json::array();
    for (const auto& step : calendar.steps) {
        steps.push_back(Json{{"menuIndex", step.menuIndex}, {"fromDay", step.fromDay},   {"toDay", step.toDay},
                             {"fromDate", textOrNull(step.fromDate)}, {"toDate", textOrNull(step.toDate)}});
    }
    return Json{{"patientId", calendar.patientId},
                {"rotationDays", calendar.rotationDays ? Json(*calendar.rotationDays) : Json(nullptr)},
                {"cycleDays", calendar.cycleDays},
                {"steps", steps}};
}

// Reads and checks the rotation inputs in a fixed sequence: patient, menu count, period, start
// date, then list entries. When several are bad, the earliest one decides which message the client
// gets.
RotationCalendar rotationFrom(const Json& in) {
    const std::string patientId = textOrEmpty(in, "patientId");
    if (patientId.empty()) throw CalculationInputError("Revezamento sem paciente.");
    const double menuCount = checkedNumber(field(in, "menuCount"), "Número de cardápios inválido: ", ".");
    std::optional<std::vector<double>> daysPerMenu;
    const Json& list = field(in, "daysPerMenu");
    if (list.is_array()) {
        // Engaging the optional before the loop keeps an empty array distinct from a missing one:
        // [] gives a present list of size 0, while a missing or non-array value leaves daysPerMenu
        // unset.
        daysPerMenu.emplace();
        for (const auto& entry : list) {
            // NaN holds the place of a non-numeric entry, so the list keeps its length and the
            // other entries keep their positions until the length check below.
            daysPerMenu->push_back(entry.is_number() ? entry.get<double>() : std::numeric_limits<double>::quiet_NaN());
        }
    }
    std::optional<double> rotationDays;
    const Json& period = field(in, "rotationDays");
    // A list of days takes precedence over a single period. With daysPerMenu [3, 4] and
    // rotationDays "x", the period is not examined, raises no error and is passed on as unset.
    if (!daysPerMenu && !isAbsent(period)) {
        rotationDays = checkedNumber(period, "Período de troca inválido: ", ".");
    }
    const Json& start = field(in, "startDate");
    std::optional<std::string> startDate;
    if (!isAbsent(start)) {
        // Only the type is checked here; the text goes on unparsed, so whether it is a real date
        // is left to rotationCalendar.
        if (!start.is_string()) throw CalculationInputError("Data de início inválida: " + javaScriptText(start) + ".");
        startDate = start.get<std::string>();
    }
    // A list entry that is not a number is shown as the client wrote it.
    if (daysPerMenu && daysPerMenu->size() == static_cast<std::size_t>(std::max(0.0, menuCount))) {
        // Called only for its exception; the returned number is discarded because daysPerMenu
        // already holds it.
        for (const auto& entry : list) checkedNumber(entry, "Dias do cardápio inválidos: ", " (de 1 a 31).");
    }
    return rotationCalendar(patientId, menuCount, rotationDays, daysPerMenu, startDate);
}

CookingFactors factorsOf(const Json& in) {
    CookingFactors factors;
    const Json& json = field(in, "factors");
    // Factors are optional as a whole: anything but an object yields an empty map, not an error.
    if (!json.is_object()) return factors;
    for (const auto& [foodId, factor] : json.items()) {
        // A malformed factor is skipped on its own, leaving that food without an entry while the
        // others are still read.
        if (!factor.is_object()) continue;
        const Json& validated = field(factor, "validated");
        // validated becomes true only for the JSON boolean true; the text "true", the number 1 and
        // a missing key all give false.
        factors.emplace(foodId, CookingFactor{numberIfAny(factor, "fcy"), numberIfAny(factor, "fc"),
                                              validated.is_boolean() && validated.get<bool>()});
    }
    return factors;
}

std::vector<ShoppingLine> shoppingLinesOf(const Json& in) {
    std::vector<ShoppingLine> lines;
    for (const auto& line : listOf(in, "lines")) {
        // The food id is read first because the message for a bad quantity names it.
        const std::string foodId = textOrEmpty(line, "foodId");
        // A non-numeric quantity aborts the whole list, since leaving the line out would silently
        // shorten the shopping list.
        const double grams = checkedNumber(field(line, "gramsPerDay"), "Quantidade inválida para o alimento " + foodId + ": ", " g.");
        lines.push_back({foodId, textOrEmpty(line, "name"), grams});
    }
    return lines;
}

Json toJson(const ShoppingList& list) {
    Json rows = Json::array();
    // Row order is kept as the typed function returned it. Quantities that may be unknown are
    // written through numberOrNull, so a client must accept null for rawGrams, buyGrams and fcy.
    for (const auto& row : list.rows) {
        rows.push_back(Json{{"foodId", row.foodId},
                            {"name", row.name},
                            {"status", row.status},
                            {"readyGrams", row.readyGrams},
                            {"rawGrams", numberOrNull(row.rawGrams)},
                            {"buyGrams", numberOrNull(row.buyGrams)},
                            {"correctionApplied", row.correctionApplied},
                            {"fcy", numberOrNull(row.fcy)},
                            {"validated", row.validated}});
    }
    return Json{{"patientId", list.patientId}, {"days", list.days}, {"rows", rows},
                {"withoutFactor", list.withoutFactor}, {"allValidated", list.allValidated}};
}

// Fractions, zero and negative values pass this type check unchanged, so the limits on days belong
// to shoppingList.
double daysOf(const Json& in) { return checkedNumber(field(in, "days"), "Número de dias inválido: ", "."); }

std::vector<PlanDataItem> planDataItemsOf(const Json& in) {
    std::vector<PlanDataItem> items;
    for (const auto& item : listOf(in, "items")) {
        // Rows that are not objects are passed over, so the result can be shorter than the input
        // and positions may not line up with it.
        if (!item.is_object()) continue;
        PlanDataItem parsed;
        parsed.foodId = textOrEmpty(item, "foodId");
        parsed.name = textOrEmpty(item, "name");
        parsed.catalogName = textOrEmpty(item, "catalogName");
        parsed.kind = textOrEmpty(item, "kind");
        parsed.foodGroup = optionalText(item, "foodGroup");
        parsed.gramsPerDay = looseNumber(item, "gramsPerDay");
        const Json& once = field(item, "onceMeal");
        parsed.onceMeal = once.is_boolean() && once.get<bool>();
        const Json& factor = field(item, "factor");
        // Without an object here, parsed.factor keeps its default, which differs from a factor
        // object whose fcy and fc are both missing.
        if (factor.is_object()) {
            const Json& validated = field(factor, "validated");
            parsed.factor = CookingFactor{numberIfAny(factor, "fcy"), numberIfAny(factor, "fc"),
                                          validated.is_boolean() && validated.get<bool>()};
        }
        items.push_back(std::move(parsed));
    }
    return items;
}

// Writes the stored form of the plan, whose keys are the ones storedPlanData reads. It is flatter
// than the items sent to buildPlanData: foodGroup becomes group, and the nested factor becomes
// fcy, fc and factorValidated.
Json toJson(const PlanData& data) {
    Json foods = Json::array();
    for (const auto& food : data.foods) {
        foods.push_back(Json{{"foodId", food.foodId},
                             {"name", food.name},
                             {"catalogName", food.catalogName},
                             {"kind", food.kind},
                             {"group", textOrNull(food.group)},
                             {"gramsPerDay", numberOrNull(food.gramsPerDay)},
                             {"onceMeal", food.onceMeal},
                             {"fcy", numberOrNull(food.fcy)},
                             {"fc", numberOrNull(food.fc)},
                             {"factorValidated", food.factorValidated}});
    }
    // Meals are a whole number once built; a stored value is echoed as it was read.
    const bool wholeMeals = std::isfinite(data.mealsPerDay) && data.mealsPerDay == std::floor(data.mealsPerDay);
    // A count of 3.0 is written as the integer 3, while 2.5 stays a floating value. The finite
    // test comes first because infinity equals its own floor, and converting it to long long would
    // be undefined.
    const Json meals = wholeMeals ? Json(static_cast<long long>(data.mealsPerDay)) : Json(data.mealsPerDay);
    return Json{{"v", data.v}, {"patientId", data.patientId}, {"mealsPerDay", meals}, {"foods", foods}};
}

// Stored plan data is read only in its known shape; anything else counts as absent.
std::optional<PlanData> storedPlanData(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    const Json& version = field(json, "v");
    // The version must be a number equal to 1, so 1.0 is accepted and the text "1" is not. A new
    // stored shape needs its own branch here, or its plans will count as absent.
    if (!version.is_number() || version.get<double>() != 1) return std::nullopt;
    const Json& patientId = field(json, "patientId");
    const Json& foods = field(json, "foods");
    const Json& meals = field(json, "mealsPerDay");
    // These three fields are mandatory with exact types, and one mismatch discards the plan
    // without an exception.
    if (!patientId.is_string() || !foods.is_array() || !meals.is_number()) return std::nullopt;
    PlanData data;
    data.patientId = patientId.get<std::string>();
    data.mealsPerDay = meals.get<double>();
    for (const auto& food : foods) {
        const Json& foodId = field(food, "foodId");
        const Json& name = field(food, "name");
        const Json& grams = field(food, "gramsPerDay");
        const Json& kind = field(food, "kind");
        // One food lacking a required field rejects the entire plan, unlike planDataItemsOf, which
        // skips bad rows. A partial plan would otherwise pass for a complete one. Null grams are
        // rejected too, although toJson can write null there.
        if (!foodId.is_string() || !name.is_string() || !grams.is_number() || !kind.is_string()) return std::nullopt;
        const std::string kindText = kind.get<std::string>();
        // The kind must match one of these three spellings exactly. Adding a kind elsewhere
        // without extending this test makes each stored plan that uses it unreadable.
        if (kindText != "alimento" && kindText != "racao" && kindText != "suplemento") return std::nullopt;
        PlanDataFood parsed;
        parsed.foodId = foodId.get<std::string>();
        parsed.name = name.get<std::string>();
        const Json& catalogName = field(food, "catalogName");
        // From here on the optional fields are lenient: a missing or wrongly typed value falls
        // back to empty, unset or false and the food is kept.
        parsed.catalogName = catalogName.is_string() ? catalogName.get<std::string>() : "";
        parsed.kind = kindText;
        const Json& group = field(food, "group");
        if (group.is_string()) parsed.group = group.get<std::string>();
        parsed.gramsPerDay = grams.get<double>();
        const Json& once = field(food, "onceMeal");
        parsed.onceMeal = once.is_boolean() && once.get<bool>();
        parsed.fcy = numberIfAny(food, "fcy");
        parsed.fc = numberIfAny(food, "fc");
        const Json& validated = field(food, "factorValidated");
        parsed.factorValidated = validated.is_boolean() && validated.get<bool>();
        data.foods.push_back(std::move(parsed));
    }
    return data;
}

// Nests the complete shoppingList answer under "shopping" by reusing its writer, so a change to
// that shape alters both operations.
Json toJson(const OwnerServingAndShopping& result) {
    Json serving = Json::array();
    for (const auto& row : result.serving) {
        serving.push_back(Json{{"foodId", row.foodId},
                               {"name", row.name},
                               {"kind", row.kind},
                               {"gramsPerDay", row.gramsPerDay},
                               {"gramsPerMeal", numberOrNull(row.gramsPerMeal)},
                               {"onceMeal", row.onceMeal},
                               {"addAtServing", row.addAtServing}});
    }
    return Json{{"patientId", result.patientId}, {"days", result.days},  {"mealsPerDay", result.mealsPerDay},
                {"serving", serving},            {"shopping", toJson(result.shopping)}, {"validated", result.validated}};
}

}  // namespace

// Registers the plan operations. Each key list names the inputs its lambda reads, so the two have
// to be changed together. The lambdas capture nothing and keep no state between calls.
void addPlansOperations(std::vector<Operation>& table) {
    table.push_back({"planDailyAmounts", {"patientId", "mode", "dailyKcal", "menus"}, [](const Json& in) {
                         const auto dailyKcal = looseNumber(in, "dailyKcal");
                         return toJson(planDailyAmounts(textOrEmpty(in, "patientId"), textOrEmpty(in, "mode"), dailyKcal,
                                                        planMenusOf(in)));
                     }});
    table.push_back({"planAverageDay", {"id", "amounts", "itemsByMenuId"}, [](const Json& in) {
                         return toJson(planAverageDay(textOrEmpty(in, "id"), amountsOf(in), itemsByMenuOf(in)));
                     }});
    table.push_back({"rotationCalendar", {"patientId", "menuCount", "rotationDays", "daysPerMenu", "startDate"},
                     [](const Json& in) { return toJson(rotationFrom(in)); }});
    table.push_back({"shoppingList", {"patientId", "lines", "factors", "days"}, [](const Json& in) {
                         const std::string patientId = textOrEmpty(in, "patientId");
                         // The patient is checked before any other input is parsed, so a request
                         // without one gets this message even if its lines are also bad.
                         if (patientId.empty()) throw CalculationInputError("Lista de compras sem paciente.");
                         // Read into a local first because C++ leaves the evaluation order of
                         // function arguments open; this way a bad days value is reported before a
                         // bad line.
                         const double days = daysOf(in);
                         return toJson(shoppingList(patientId, shoppingLinesOf(in), factorsOf(in), days));
                     }});
    table.push_back({"buildPlanData", {"patientId", "mealsPerDay", "items"}, [](const Json& in) {
                         const auto data = buildPlanData(textOrEmpty(in, "patientId"), numberIfAny(in, "mealsPerDay"),
                                                         planDataItemsOf(in));
                         // No plan is a normal answer here, written as null, so isError stays
                         // false for it.
                         return data ? toJson(*data) : Json(nullptr);
                     }});
    table.push_back({"readPlanData", {"planData"}, [](const Json& in) {
                         // Parses and rewrites the plan, so unknown keys disappear and lenient
                         // fields come back with their fallback values; an unreadable plan answers
                         // null.
                         const auto data = storedPlanData(field(in, "planData"));
                         return data ? toJson(*data) : Json(nullptr);
                     }});
    table.push_back({"ownerServingAndShopping", {"patientId", "planData", "days"}, [](const Json& in) {
                         const std::string patientId = textOrEmpty(in, "patientId");
                         if (patientId.empty()) throw CalculationInputError("Guia do plano sem paciente.");
                         const auto data = storedPlanData(field(in, "planData"));
                         // An unreadable plan is passed on as an empty optional, leaving
                         // ownerServingAndShopping to decide what that means. The requested
                         // patientId travels separately from the one inside the plan.
                         return toJson(ownerServingAndShopping(patientId, data, looseNumber(in, "days")));
                     }});
}

}  // namespace pradelo::engine::api
