// Menus: a menu's item list replaced in one transaction, copies of a menu (template, duplicate,
// save as template) in one transaction, a clinic product composed from a saved recipe, and the
// deletion and sharing of templates.
#include <cmath>
#include <set>

#include "auth/crypto.hpp"
#include "db/clock.hpp"
#include "http/api_error.hpp"
#include "pradelo/engine/catalog.hpp"
#include "pradelo/engine/composition.hpp"
#include "procedures/areas.hpp"
#include "procedures/membership.hpp"

namespace pradelo::server::procedures {

namespace {

using http::ApiError;

// Bounds on what a caller may send. They are handed to the argument readers, which run before any
// row is written.
constexpr std::size_t maxItems = 200;
constexpr std::size_t nameLimit = 200;
constexpr double maxGrams = 1e7;
constexpr double maxPrice = 1e9;

// Here the Portuguese text travels beside a fixed message, as an argument of its own; invalid and
// notFound pass it as the message itself.
ApiError forbidden(std::string message) { return ApiError(http::Status::forbidden, "42501", "permission denied", std::move(message)); }
ApiError invalid(std::string message) { return ApiError(http::Status::bad_request, "22023", std::move(message)); }
ApiError notFound(std::string message) { return ApiError(http::Status::not_found, "P0002", std::move(message)); }

bool listed(ProcedureContext& context, std::string_view sql, std::vector<db::Value> parameters) {
    return !context.database.records(sql, parameters).empty();
}

// A platform operator who enrolled a second factor acts only with it passed in this session.
bool isPlatformOperator(ProcedureContext& context) {
    if (!listed(context, "SELECT 1 AS listed FROM platform_admins WHERE user_id = ?", {context.caller.userId})) return false;
    const bool enrolled = listed(context, "SELECT 1 AS enrolled FROM auth_factors WHERE user_id = ? AND status = 'verified'", {context.caller.userId});
    return !enrolled || context.caller.secondFactor();
}

// The columns the checks and copies need, not the whole row. copyMenu also builds one by hand with
// just the id and the clinic, which is all writeItems reads.
struct StoredMenu {
    std::string id;
    std::string clinicId;
    std::optional<std::string> patientId;
    std::string name;
    bool isTemplate = false;
    bool shared = false;
    std::string atwater;
};

// Makes no access check. Callers go through readableMenu or writableMenu, or check for themselves
// as copyMenu and adminSetMenuShared do.
std::optional<StoredMenu> storedMenu(ProcedureContext& context, const std::string& id) {
    const auto rows = context.database.records("SELECT id, clinic_id, patient_id, name, is_template, shared, atwater FROM menus WHERE id = ?", {id});
    if (rows.empty()) return std::nullopt;
    const auto& row = rows.front();
    return StoredMenu{row.text("id"), row.text("clinic_id"), row.optionalText("patient_id"), row.text("name"),
                      row.flag("is_template"), row.flag("shared"), row.text("atwater")};
}

// What the caller may read: its clinics' menus and the templates shared with every clinic.
StoredMenu readableMenu(ProcedureContext& context, const std::string& id) {
    auto menu = storedMenu(context, id);
    // A menu that does not exist and one the caller may not see get the same answer, so an id
    // cannot be probed for existence.
    if (!menu || !(memberOf(context, menu->clinicId) || (menu->isTemplate && menu->shared))) throw notFound("Cardápio não encontrado.");
    return *menu;
}

// Two refusals in a fixed order: someone outside the clinic gets "not found", and only a member
// without a writing role is told that the role is missing. Swapping the checks would tell
// outsiders that the menu exists.
StoredMenu writableMenu(ProcedureContext& context, const std::string& id) {
    auto menu = storedMenu(context, id);
    if (!menu || !memberOf(context, menu->clinicId)) throw notFound("Cardápio não encontrado.");
    if (!writesClinic(context, menu->clinicId)) throw forbidden("Só veterinários e administradores da clínica alteram cardápios.");
    return *menu;
}

// A menu of a clinic may use base foods (pending ones only for the food editors) and the
// clinic's own foods, archived ones included: every reader of the menu can then read them.
bool foodUsable(ProcedureContext& context, const std::string& foodId, const std::string& clinicId, bool foodEditor) {
    const auto rows = context.database.records("SELECT clinic_id, review_status FROM foods WHERE id = ?", {foodId});
    if (rows.empty()) return false;
    // A food with no clinic is a base food. For a clinic's own food only the ownership counts, and
    // its review status is not looked at.
    const auto owner = rows.front().optionalText("clinic_id");
    if (owner) return *owner == clinicId;
    return rows.front().text("review_status") == "validado" || foodEditor;
}

bool usesClinicFoods(ProcedureContext& context, const std::string& menuId) {
    return listed(context,
                  "SELECT 1 AS used FROM menu_items i JOIN foods f ON f.id = i.food_id WHERE i.menu_id = ? AND f.clinic_id IS NOT NULL",
                  {menuId});
}

// The items live in their own table, so replacing them leaves the menu's row as it was; this moves
// its time and author along with them.
void touchMenu(ProcedureContext& context, const std::string& menuId) {
    context.database.execute("UPDATE menus SET updated_at = ?, updated_by = ? WHERE id = ?", {db::nowText(), context.caller.userId, menuId});
}

struct ItemInput {
    std::string foodId;
    double grams = 0;
    // Empty means no price was given and is stored as null, which differs from a price of 0.
    std::optional<double> price;
};

std::vector<ItemInput> itemsOf(const nlohmann::json& list) {
    std::vector<ItemInput> items;
    items.reserve(list.size());
    for (const auto& entry : list) {
        if (!entry.is_object()) throw invalid("Cada item precisa ser um objeto com food_id, grams e price_per_100g.");
        // Each entry is read through the same Arguments class as the call itself, so an item's
        // fields get the same kind of checks as the top-level ones.
        const Arguments item(entry);
        ItemInput read;
        read.foodId = item.uuid("food_id");
        // An item may come without an amount, for a food just added to the list; it is kept with 0
        // grams rather than refused.
        read.grams = item.optionalNumber("grams", 0, maxGrams).value_or(0);
        read.price = item.optionalNumber("price_per_100g", 0, maxPrice);
        items.push_back(std::move(read));
    }
    return items;
}

// Replaces the whole list: the old rows go first, then each item is inserted with its index as
// position, so the positions run 0, 1, 2 without gaps. It does not check the foods, so callers
// must have passed each one through foodUsable. The same food twice in the list becomes two rows.
void writeItems(ProcedureContext& context, const StoredMenu& menu, const std::vector<ItemInput>& items) {
    context.database.execute("DELETE FROM menu_items WHERE menu_id = ?", {menu.id});
    const std::string now = db::nowText();
    for (std::size_t position = 0; position < items.size(); ++position) {
        const auto& item = items[position];
        context.database.execute(
            "INSERT INTO menu_items (menu_id, clinic_id, position, food_id, grams, price_per_100g, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {menu.id, menu.clinicId, static_cast<std::int64_t>(position), item.foodId, item.grams,
             item.price ? db::Value(*item.price) : db::Value(nullptr), now});
    }
}

// The whole list in display order; the same call twice leaves the same rows, so a queued
// save replayed after a lost answer is harmless.
Answer saveMenuItems(ProcedureContext& context) {
    const std::string menuId = context.args.uuid("p_menu_id");
    const auto items = itemsOf(context.args.list("p_items", maxItems));
    // The arguments are read and every check below is made before writeItems deletes anything, so
    // a refused call leaves the menu's items as they were.
    const auto menu = writableMenu(context, menuId);
    const bool editor = isFoodEditor(context);
    std::set<std::string> checked;
    for (const auto& item : items) {
        // Each distinct food is looked up once, however often it is listed: 200 rows of 3 foods
        // need 3 lookups. The set is used again for the check on shared templates.
        if (!checked.insert(item.foodId).second) continue;
        if (!foodUsable(context, item.foodId, menu.clinicId, editor)) throw forbidden("Um dos alimentos não pode ser usado neste cardápio.");
    }
    // A template shared with every clinic keeps to base foods: other clinics cannot read the clinic's own.
    if (menu.shared) {
        for (const auto& id : checked) {
            if (!context.database.records("SELECT 1 AS own FROM foods WHERE id = ? AND clinic_id IS NOT NULL", {id}).empty()) {
                throw invalid("Um modelo compartilhado com todas as clínicas só usa alimentos da base.");
            }
        }
    }
    writeItems(context, menu, items);
    // The offline conflict copy compares this time with the one the edit started from.
    touchMenu(context, menu.id);
    // The number of rows written, with repeated foods counted each time.
    return Json(items.size());
}

// Columns a new menu may be given by the caller (the blank menu's starting values).
struct StartFields {
    std::optional<std::string> requirementProfileId;
    std::optional<std::string> supplementPcts;  // JSON text
    std::optional<double> targetKcal;
    std::optional<double> energyFactor;
    std::optional<double> weightUsedKg;
    std::optional<std::string> weightBasis;
};

// Reads and checks the optional starting values; no argument at all gives an empty set. What is
// returned is only an offer: copyMenu decides by the kind of copy which values are used and which
// come from the source menu.
StartFields startFields(ProcedureContext& context, const nlohmann::json& given, const std::string& clinicId) {
    StartFields fields;
    if (given.is_null()) return fields;
    if (!given.is_object()) throw invalid("O argumento p_fields precisa ser um objeto.");
    const Arguments read(given);
    fields.requirementProfileId = read.optionalUuid("requirement_profile_id");
    if (fields.requirementProfileId) {
        const auto rows = context.database.records("SELECT clinic_id FROM requirement_profiles WHERE id = ?", {*fields.requirementProfileId});
        // A profile without a clinic is open to all of them; one with a clinic must belong to the
        // clinic that will own the new menu. An unknown id and another clinic's profile get the
        // same message.
        const auto owner = rows.empty() ? std::nullopt : rows.front().optionalText("clinic_id");
        if (rows.empty() || (owner && *owner != clinicId)) throw invalid("Tabela de exigências desconhecida.");
    }
    // Anything but an object with at least one key counts as not given, so the new menu keeps null
    // instead of an empty set of percentages.
    if (given.contains("supplement_pcts") && given["supplement_pcts"].is_object() && !given["supplement_pcts"].empty()) {
        fields.supplementPcts = given["supplement_pcts"].dump();
    }
    // The lower bound is 1e-9 and not 0, which puts zero outside the range: a target, factor or
    // weight is either positive or absent.
    fields.targetKcal = read.optionalNumber("target_kcal", 1e-9, 1e6);
    fields.energyFactor = read.optionalNumber("energy_factor", 1e-9, 1e4);
    fields.weightUsedKg = read.optionalNumber("weight_used_kg", 1e-9, 1e4);
    fields.weightBasis = read.optionalText("weight_basis", 10);
    // Absent is allowed; only a value that was given must be one of the three.
    if (fields.weightBasis && *fields.weightBasis != "atual" && *fields.weightBasis != "ideal" && *fields.weightBasis != "meta") {
        throw invalid("Base de peso deve ser \"atual\", \"ideal\" ou \"meta\".");
    }
    return fields;
}

// Turns an empty optional into an SQL null, so optional values can be bound without a test at each
// place.
template <typename T>
db::Value valueOf(const std::optional<T>& value) {
    return value ? db::Value(*value) : db::Value(nullptr);
}

// Expects the menu to exist, since it takes the first row without a test. copyMenu keeps to that:
// it calls this only after finding the row or after inserting it. The answer is read back from the
// database, so a first call and its replay are answered by the same code.
Json menuAnswer(ProcedureContext& context, const std::string& id) {
    const auto rows = context.database.records(
        "SELECT m.id, m.clinic_id, m.patient_id, m.name, m.is_template, m.copied_from_menu_id, m.updated_at, "
        "(SELECT COUNT(*) FROM menu_items i WHERE i.menu_id = m.id) AS items FROM menus m WHERE m.id = ?",
        {id});
    const auto& row = rows.front();
    const auto optional = [&](const char* column) { return row.isNull(column) ? Json(nullptr) : Json(row.text(column)); };
    return Json{{"id", row.text("id")},
                {"clinic_id", row.text("clinic_id")},
                {"patient_id", optional("patient_id")},
                {"name", row.text("name")},
                {"is_template", row.flag("is_template")},
                {"copied_from_menu_id", optional("copied_from_menu_id")},
                {"updated_at", row.text("updated_at")},
                {"items", row.integer("items").value_or(0)}};
}

// p_kind: "modelo" (a patient's menu from a template), "copia" (a duplicate for the same
// patient), "como_modelo" (the menu saved as a template of its clinic). One transaction: a copy
// never stops half-way with the row and without its items.
Answer copyMenu(ProcedureContext& context) {
    const std::string newId = context.args.uuid("p_new_id");
    const std::string sourceId = context.args.uuid("p_source");
    const std::string kind = context.args.text("p_kind", 20);
    if (kind != "modelo" && kind != "copia" && kind != "como_modelo") throw invalid("Tipo de cópia deve ser \"modelo\", \"copia\" ou \"como_modelo\".");
    const auto patientId = context.args.optionalUuid("p_patient");
    auto name = context.args.optionalText("p_name", nameLimit);

    // Stands before the source is read, so a replay is still answered when the source has since
    // been deleted or is no longer shared.
    if (const auto existing = storedMenu(context, newId)) {
        // A replay of a copy that did land: the menu it made.
        if (!memberOf(context, existing->clinicId)) throw forbidden("Este identificador já está em uso.");
        return menuAnswer(context, newId);
    }

    const auto source = readableMenu(context, sourceId);
    if (kind == "modelo" && !source.isTemplate) throw invalid("O cardápio de origem não é um modelo.");
    // readableMenu also lets through shared templates of other clinics. Those may only become a
    // patient's menu; duplicating one or saving it as a template takes membership in its clinic.
    if (kind != "modelo" && !memberOf(context, source.clinicId)) throw notFound("Cardápio não encontrado.");

    // The new menu stays with the source's clinic unless a patient decides otherwise. With a
    // shared template of clinic A and a patient of clinic B, the menu belongs to B and sameClinic
    // below is false, so prices, pathology and origin stay behind.
    std::string clinicId = source.clinicId;
    if (kind == "como_modelo") {
        if (patientId) throw invalid("Um modelo não pertence a um paciente.");
    } else {
        if (!patientId) throw invalid("Falta o paciente do novo cardápio.");
        const auto patient = context.database.records("SELECT clinic_id FROM patients WHERE id = ?", {*patientId});
        if (patient.empty() || !memberOf(context, patient.front().text("clinic_id"))) throw notFound("Paciente não encontrado.");
        clinicId = patient.front().text("clinic_id");
        if (kind == "copia" && clinicId != source.clinicId) throw invalid("A cópia fica com a clínica do cardápio.");
    }
    // Asked of the clinic that will own the new menu, not of the source's, which is what lets a
    // veterinarian use another clinic's shared template.
    if (!writesClinic(context, clinicId)) throw forbidden("Só veterinários e administradores da clínica criam cardápios.");
    const bool sameClinic = clinicId == source.clinicId;

    if (kind == "como_modelo" && !name) throw invalid("Informe o nome do modelo.");
    // The name given wins. Without one, a duplicate of "Dieta A" becomes "Dieta A (cópia)" and a
    // menu from a template takes the template's name; a new template cannot get here without a
    // name.
    const std::string cutName = name ? *name : kind == "copia" ? source.name + " (cópia)" : source.name;
    const auto fields = startFields(context, context.args.object("p_fields"), clinicId);

    // Everything that travels with a copy; pathology and origin only inside the clinic.
    const bool full = kind != "modelo";  // a duplicate or a template keeps the profile and the portion
    // Only a duplicate, made for the same clinic, copies the energy target and the weight behind
    // it. The other two kinds take these from p_fields, or null where nothing was given.
    const bool energy = kind == "copia";
    const std::string now = db::nowText();
    // Copies the row inside the database with INSERT ... SELECT, so columns that simply travel
    // never pass through this code. The branches choose between a source column, NULL and a
    // placeholder. The values after SELECT must keep the order of the column list, and each "?"
    // needs its value at the same place in parameters below.
    std::string sql =
        "INSERT INTO menus (id, clinic_id, patient_id, name, name_es, is_template, shared, atwater, meals_per_day, target_kcal, "
        "energy_factor, weight_basis, weight_used_kg, requirement_profile_id, pathology_id, custom_distribution, protocol, "
        "disease_applied, supplement_pcts, portion_grams, days, water_ml_per_kg, water_ml_per_kcal, notes, copied_from_menu_id, "
        "created_at, updated_at, updated_by) SELECT ?, ?, ?, ?, ";
    sql += kind == "modelo" ? "name_es" : "NULL";
    // The copy is never shared, even when its source is; sharing goes through adminSetMenuShared
    // and its check on foods.
    sql += ", ?, FALSE, atwater, meals_per_day, ";
    sql += energy ? "target_kcal, energy_factor, weight_basis, weight_used_kg, " : "?, ?, ?, ?, ";
    sql += full ? "requirement_profile_id, " : "?, ";
    sql += sameClinic ? "pathology_id, " : "NULL, ";
    // The source's own supplement percentages win, and the given ones only fill in when the source
    // has none.
    sql += "custom_distribution, protocol, disease_applied, COALESCE(supplement_pcts, ?), ";
    sql += full ? "portion_grams, " : "NULL, ";
    sql += "days, water_ml_per_kg, water_ml_per_kcal, notes, ";
    sql += sameClinic ? "id, " : "NULL, ";
    sql += "?, ?, ? FROM menus WHERE id = ?";

    // Built under the same conditions as the SQL: 5 values first, 4 more unless it is a duplicate,
    // 1 more for a menu from a template, then the last 5. That makes 10 for "copia", 14 for
    // "como_modelo" and 15 for "modelo". A change to one side needs the same change on the other.
    std::vector<db::Value> parameters{newId, clinicId, valueOf(kind == "como_modelo" ? std::nullopt : patientId), cutName,
                                      std::int64_t{kind == "como_modelo" ? 1 : 0}};
    if (!energy) {
        parameters.insert(parameters.end(), {valueOf(fields.targetKcal), valueOf(fields.energyFactor), valueOf(fields.weightBasis),
                                             valueOf(fields.weightUsedKg)});
    }
    if (!full) parameters.push_back(valueOf(fields.requirementProfileId));
    parameters.insert(parameters.end(), {valueOf(fields.supplementPcts), now, now, context.caller.userId, sourceId});
    context.database.execute(sql, parameters);

    // The items in order; prices stay with the clinic that typed them, and another clinic's
    // own foods (which the new menu's readers could not read) are left out.
    const bool editor = isFoodEditor(context);
    std::vector<ItemInput> items;
    for (const auto& row : context.database.records("SELECT food_id, grams, price_per_100g FROM menu_items WHERE menu_id = ? ORDER BY position", {sourceId})) {
        const std::string foodId = row.text("food_id");
        // Also leaves out pending base foods when the caller is not a food editor. The rest close
        // up, because writeItems numbers them again: of positions 0, 1, 2 without the middle one,
        // the copy has 0 and 1.
        if (!foodUsable(context, foodId, clinicId, editor)) continue;
        items.push_back({foodId, row.number("grams").value_or(0), sameClinic ? row.number("price_per_100g") : std::nullopt});
    }
    StoredMenu target;
    target.id = newId;
    target.clinicId = clinicId;
    writeItems(context, target, items);
    return menuAnswer(context, newId);
}

// Any code other than "padrao" is taken as the modified set.
engine::AtwaterSet atwaterOf(const std::string& code) {
    return code == "padrao" ? engine::AtwaterSet::Padrao : engine::AtwaterSet::Modificado;
}

// The recipe as saved, composed by the engine: the product's values per 100 g as fed never
// come from the caller.
Answer createCommercialProduct(ProcedureContext& context) {
    const std::string menuId = context.args.uuid("p_menu_id");
    const auto name = context.args.text("p_name", nameLimit);
    const auto menu = writableMenu(context, menuId);

    // Builds the engine's input from stored rows only: the items with their grams, then the
    // nutrient values of those foods. A food listed twice stays two items but has one entry in the
    // map.
    engine::MenuInput input;
    input.id = menu.id;
    engine::FoodMap foods;
    for (const auto& row : context.database.records("SELECT food_id, grams FROM menu_items WHERE menu_id = ? ORDER BY position", {menu.id})) {
        input.items.push_back({row.text("food_id"), row.number("grams").value_or(0), {}});
    }
    for (const auto& row : context.database.records(
             "SELECT n.food_id, n.nutrient_code, n.amount_per_100g FROM food_nutrients n WHERE n.food_id IN "
             "(SELECT food_id FROM menu_items WHERE menu_id = ?)",
             {menu.id})) {
        const std::string foodId = row.text("food_id");
        auto& food = foods[foodId];
        food.id = foodId;
        const auto amount = row.number("amount_per_100g");
        // A nutrient code the engine's catalog does not have, a null amount or one that is not
        // finite is skipped, so the value stays unset rather than becoming zero.
        if (const auto* nutrient = engine::findNutrient(row.text("nutrient_code")); nutrient && amount && std::isfinite(*amount)) {
            food.per100g[nutrient->index] = *amount;
        }
    }
    // A food without any stored value still counts for the weight.
    for (const auto& item : input.items) foods[item.foodId].id = item.foodId;

    // Left at its defaults, so the patient's own data does not enter the product's values; the
    // patient gives only the species, further down.
    engine::PatientInput patient;
    const auto composition = engine::compose(patient, input, foods, atwaterOf(menu.atwater));
    // Written as a negated "greater than" so that a NaN total is refused along with zero. The
    // energy per 100 g below divides by this total.
    if (!(composition.totalGrams > 0)) throw invalid("Coloque as quantidades dos alimentos antes de criar o produto.");

    // Stays null for a menu without a patient, and the product is then stored with no species.
    std::optional<std::string> species;
    if (menu.patientId) {
        const auto rows = context.database.records("SELECT species FROM patients WHERE id = ?", {*menu.patientId});
        if (!rows.empty()) species = rows.front().optionalText("species");
    }
    const std::string id = auth::randomUuid();
    const std::string now = db::nowText();
    // The product is a food of the clinic, already validated and tied to its menu by
    // product_menu_id. It is inserted before its nutrient rows, which refer to its id.
    context.database.execute(
        "INSERT INTO foods (id, clinic_id, name, kind, species, product_menu_id, review_status, created_at, updated_at, updated_by) "
        "VALUES (?, ?, ?, 'racao', ?, ?, 'validado', ?, ?, ?)",
        {id, menu.clinicId, name, valueOf(species), menu.id, now, now, context.caller.userId});
    Json values = Json::object();
    const auto catalog = engine::nutrientCatalog();
    for (const auto& nutrient : catalog) {
        std::optional<double> amount = composition.per100gAsFed[nutrient.index];
        // Energy is worked out from the totals: 450 kcal in 300 g gives 450 / 300 * 100 = 150 kcal
        // per 100 g. When the total energy is not positive, the composition's own per-100 g figure
        // is used instead.
        if (nutrient.code == "energia" && composition.energyKcal > 0) amount = composition.energyKcal / composition.totalGrams * 100;
        // An unknown, non-finite or negative amount gets no row and is missing from the answer
        // too, so a gap in the data does not read as a measured zero.
        if (!amount || !std::isfinite(*amount) || *amount < 0) continue;
        context.database.execute(
            "INSERT INTO food_nutrients (food_id, nutrient_code, amount_per_100g, created_at, updated_at, updated_by) VALUES (?, ?, ?, ?, ?, ?)",
            {id, std::string(nutrient.code), *amount, now, now, context.caller.userId});
        values[std::string(nutrient.code)] = *amount;
    }
    return Json{{"id", id}, {"name", name}, {"values", values}};
}

// Templates of a clinic: its veterinarians and administrators; a template shared with every
// clinic also by the food editors.
Answer templateDelete(ProcedureContext& context) {
    const std::string id = context.args.uuid("p_menu");
    // Read access is enough at this point because a food editor may delete a shared template of a
    // clinic they do not belong to; the right to delete is settled below.
    const auto menu = readableMenu(context, id);
    if (!menu.isTemplate) throw invalid("Só modelos são excluídos por aqui.");
    const bool allowed = writesClinic(context, menu.clinicId) || (menu.shared && isFoodEditor(context));
    if (!allowed) throw forbidden("Você não pode excluir este modelo.");
    context.database.execute("DELETE FROM menus WHERE id = ?", {id});
    return Json(true);
}

Answer adminSetMenuShared(ProcedureContext& context) {
    const std::string id = context.args.uuid("p_menu");
    const bool shared = context.args.flag("p_shared");
    // Tested before the menu is looked up, so others get the same refusal whether or not the id
    // exists. The lookup then uses storedMenu, because an operator need not be a member of the
    // template's clinic.
    if (!isPlatformOperator(context)) throw forbidden("Só a administração do Pradelo compartilha modelos.");
    const auto menu = storedMenu(context, id);
    if (!menu) throw notFound("Cardápio não encontrado.");
    if (!menu->isTemplate) throw invalid("Só modelos são compartilhados com todas as clínicas.");
    // Other clinics could not read the clinic's own foods: the copy would lose them.
    if (shared && usesClinicFoods(context, id)) throw invalid("Este modelo usa alimentos da clínica; só modelos com alimentos da base são compartilhados.");
    context.database.execute("UPDATE menus SET shared = ?, updated_at = ?, updated_by = ? WHERE id = ?",
                             {std::int64_t{shared ? 1 : 0}, db::nowText(), context.caller.userId, id});
    return Json(shared);
}

}  // namespace

// These handlers keep nothing between calls, so plain functions are registered. The names are what
// callers ask for and must not change on their own.
void addMenuProcedures(ProcedureRegistry& registry) {
    registry.add("save_menu_items", {saveMenuItems});
    registry.add("copy_menu", {copyMenu});
    registry.add("create_commercial_product", {createCommercialProduct});
    registry.add("template_delete", {templateDelete});
    registry.add("admin_set_menu_shared", {adminSetMenuShared});
}

}  // namespace pradelo::server::procedures
