// The diet snapshot of a prescription made from a menu: the same engine chain as the menu
// editor (compose, apply diseases, evaluate, daily nutrient table), fed from the stored rows.
#include "procedures/diet_snapshot.hpp"

#include <cmath>

#include "db/clock.hpp"
#include "pradelo/engine/catalog.hpp"
#include "pradelo/engine/composition.hpp"
#include "pradelo/engine/diseases.hpp"
#include "pradelo/engine/evaluation.hpp"
#include "pradelo/engine/supplementation.hpp"

namespace pradelo::server::procedures {

namespace {

using Json = nlohmann::json;

// A JSON list of texts as stored (patients.diseases, menus.disease_applied); anything else is none.
std::vector<std::string> textList(const std::optional<std::string>& stored) {
    std::vector<std::string> texts;
    if (!stored) return texts;
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // array and so ends as an empty list.
    const Json list = Json::parse(*stored, nullptr, false);
    if (!list.is_array()) return texts;
    for (const auto& entry : list) {
        // Entries of another type are skipped one by one: ["a", 3, "b"] gives "a" and "b".
        if (entry.is_string()) texts.push_back(entry.get<std::string>());
    }
    return texts;
}

// JSON has no form for NaN or infinity, so they are written as null, just like an unknown amount.
Json optionalNumber(const std::optional<double>& value) {
    return value && std::isfinite(*value) ? Json(*value) : Json(nullptr);
}

// One menu row joined with its patient's species and diseases, read once and then shared by the
// steps below.
struct StoredMenu {
    std::string patientId;
    std::string atwater;
    std::optional<double> targetKcal;
    // When positive, this takes precedence over targetKcal in dayKcalOf.
    std::optional<double> portionGrams;
    double mealsPerDay = 2;
    std::optional<std::string> profileId;
    // Comes from the menu (disease_applied), while diseases below comes from the patient;
    // applyDiseases receives both lists.
    std::vector<std::string> accepted;
    std::string species;
    std::vector<std::string> diseases;
};

// The join also asks for the same clinic on both rows, so a menu whose patient belongs to another
// clinic throws just like a menu that does not exist.
StoredMenu readMenu(db::Database& database, const std::string& menuId) {
    const auto rows = database.records(
        "SELECT m.patient_id AS patient_id, m.atwater AS atwater, m.target_kcal AS target_kcal,"
        " m.portion_grams AS portion_grams, m.meals_per_day AS meals_per_day,"
        " m.requirement_profile_id AS profile_id, m.disease_applied AS disease_applied,"
        " p.species AS species, p.diseases AS diseases"
        " FROM menus AS m JOIN patients AS p ON p.id = m.patient_id AND p.clinic_id = m.clinic_id WHERE m.id = ?",
        {menuId});
    if (rows.empty()) throw std::runtime_error("menu without patient");
    const auto& row = rows.front();
    StoredMenu menu;
    menu.patientId = row.text("patient_id");
    menu.atwater = row.text("atwater");
    menu.targetKcal = row.number("target_kcal");
    menu.portionGrams = row.number("portion_grams");
    // A missing count becomes 2, and a stored 0 or negative count becomes 1, so the portion
    // functions get at least one meal.
    menu.mealsPerDay = std::max<double>(1, static_cast<double>(row.integer("meals_per_day").value_or(2)));
    menu.profileId = row.optionalText("profile_id");
    menu.accepted = textList(row.optionalText("disease_applied"));
    menu.species = row.text("species");
    menu.diseases = textList(row.optionalText("diseases"));
    return menu;
}

// Builds the engine's input in two passes: the items in menu order, then the nutrient values of
// those foods.
engine::Composition composeStored(db::Database& database, const std::string& menuId, const StoredMenu& menu) {
    engine::MenuInput input;
    input.id = menuId;
    input.patientId = menu.patientId;
    engine::FoodMap foods;
    for (const auto& row : database.records("SELECT food_id, grams FROM menu_items WHERE menu_id = ? ORDER BY position", {menuId})) {
        // Missing or negative grams count as 0; the item stays in the recipe without weight.
        input.items.push_back({row.text("food_id"), std::max(0.0, row.number("grams").value_or(0)), {}});
        // Creates the map entry even for a food without nutrient rows, so each item's food can be
        // found under its id.
        foods[row.text("food_id")].id = row.text("food_id");
    }
    for (const auto& row : database.records(
             "SELECT food_id, nutrient_code, amount_per_100g FROM food_nutrients WHERE food_id IN "
             "(SELECT food_id FROM menu_items WHERE menu_id = ?)",
             {menuId})) {
        // A null amount is not written to the food, which keeps it apart from a stored 0.
        const auto amount = row.number("amount_per_100g");
        // Codes outside the catalog are left out: the snapshot should not fail on a stray row.
        if (const auto* nutrient = engine::findNutrient(row.text("nutrient_code")); nutrient && amount && std::isfinite(*amount)) {
            foods[row.text("food_id")].per100g[nutrient->index] = *amount;
        }
    }
    engine::PatientInput patient;
    patient.id = menu.patientId;
    patient.species = engine::speciesFromCode(menu.species);
    // Only the exact text "padrao" selects Padrao; any other stored value falls to Modificado.
    return engine::compose(patient, input, foods, menu.atwater == "padrao" ? engine::AtwaterSet::Padrao : engine::AtwaterSet::Modificado);
}

// Without a profile id the result is an empty profile, which dietSnapshot can still pass through
// applyDiseases.
engine::RequirementProfile storedProfile(db::Database& database, const std::optional<std::string>& profileId) {
    engine::RequirementProfile profile;
    if (!profileId) return profile;
    profile.id = *profileId;
    for (const auto& row : database.records(
             "SELECT nutrient_code, min_per_1000kcal, max_per_1000kcal FROM requirement_values WHERE profile_id = ? ORDER BY nutrient_code",
             {*profileId})) {
        const std::string code = row.text("nutrient_code");
        if (!engine::findNutrient(code)) continue;
        // Either limit may be null in the table and is then handed on as absent, not as 0.
        profile.per1000kcal.push_back({code, {row.number("min_per_1000kcal"), row.number("max_per_1000kcal")}});
    }
    return profile;
}

// The day as the editor shows it: a fixed portion, else the energy target, else the recipe.
double dayKcalOf(const engine::Composition& composition, const StoredMenu& menu) {
    // Written as a negated comparison so that NaN is refused too. The 0 returned here tells
    // dietSnapshot that no daily amounts can be worked out.
    if (!(composition.energyKcal > 0) || !(composition.totalGrams > 0)) return 0;
    if (menu.portionGrams && *menu.portionGrams > 0) {
        // The scale relates the day's portion to the whole recipe: a recipe of 800 kcal with a
        // scale of 0.5 gives a day of 400 kcal.
        return composition.energyKcal * engine::dailyPortionFixed(composition, *menu.portionGrams, menu.mealsPerDay).scale;
    }
    if (menu.targetKcal && *menu.targetKcal > 0) {
        return composition.energyKcal * engine::dailyPortionForEnergy(composition, *menu.targetKcal, menu.mealsPerDay).scale;
    }
    // With neither portion nor target, the whole recipe counts as one day.
    return composition.energyKcal;
}

}  // namespace

// Works in two passes: first the engine's daily table, then the prescribed codes that the table
// did not yield. It only reads from the database; the caller gets the JSON and decides what to do
// with it. Throws when readMenu finds no menu with its patient.
Json dietSnapshot(db::Database& database, const std::string& menuId, const std::set<std::string>& prescribed) {
    const StoredMenu menu = readMenu(database, menuId);
    const auto composition = composeStored(database, menuId, menu);
    const double dayKcal = dayKcalOf(composition, menu);

    Json rows = Json::array();
    std::set<std::string> listed;
    if (dayKcal > 0) {
        auto profile = storedProfile(database, menu.profileId);
        // An unknown species code or a patient without diseases leaves the stored profile as it
        // is.
        if (const auto species = engine::speciesFromCode(menu.species); species && !menu.diseases.empty()) {
            profile = engine::applyDiseases(menu.patientId, engine::speciesCode(*species), profile, menu.diseases, menu.accepted).profile;
        }
        const auto evaluation = engine::evaluate(composition, profile);
        const auto table = engine::dailyNutrientTable(evaluation, composition, dayKcal, engine::SupplementPercentages{});
        for (const auto& row : table.rows) {
            const std::string code(row.code);
            // A nutrient with a daily maximum is kept whether prescribed or not; one without a
            // maximum is kept only when prescribed.
            if (!row.maxPerDay && !prescribed.contains(code)) continue;
            rows.push_back(Json{{"code", code}, {"name", std::string(row.name)}, {"unit", std::string(row.unit)},
                                {"diet", optionalNumber(row.menuPerDay)}, {"max", optionalNumber(row.maxPerDay)}});
            // Remembered so that the second pass does not add the same code again.
            listed.insert(code);
        }
    }
    // A prescribed nutrient outside the table (no requirement, or a menu without energy): what
    // the menu brings per day when known.
    for (const auto& code : prescribed) {
        if (listed.contains(code)) continue;
        const auto* nutrient = engine::findNutrient(code);
        // A prescribed code that the engine's catalog does not know has no name or unit to show,
        // so it gets no row.
        if (!nutrient) continue;
        std::optional<double> diet;
        if (dayKcal > 0) {
            const auto per1000 = composition.per1000kcal[nutrient->index];
            // Scales from 1000 kcal to the day: 2.5 per 1000 kcal in a day of 600 kcal gives 1.5.
            // Without a known day or density, diet stays empty and is written as null.
            if (per1000) diet = *per1000 * dayKcal / 1000;
        }
        rows.push_back(Json{{"code", code}, {"name", std::string(nutrient->name)}, {"unit", std::string(nutrient->unit)},
                            {"diet", optionalNumber(diet)}, {"max", nullptr}});
    }
    // The snapshot is returned even when rows is empty, for instance for a menu without energy and
    // with nothing prescribed.
    return Json{{"v", 1}, {"menuId", menuId}, {"at", db::nowText()}, {"rows", rows}};
}

}  // namespace pradelo::server::procedures
