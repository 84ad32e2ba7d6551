// Prescriptions: replacing a prescription's items as a whole (checked here with the engine's own
// save rules, so a client that skips them cannot store an unprintable prescription), repeating
// a prescription for today, and creating prescriptions from a menu or a plan with their items. Each runs in one transaction: all or nothing. Refusals
// carry their Portuguese text as the message: the editor shows it as the reason of "Não salvou".
#include <cmath>
#include <set>
#include <sstream>

#include "auth/crypto.hpp"
#include "db/clock.hpp"
#include "http/api_error.hpp"
#include "pradelo/engine/prescriptions.hpp"
#include "procedures/areas.hpp"
#include "procedures/diet_snapshot.hpp"
#include "procedures/membership.hpp"
#include "records/followup_days.hpp"

namespace pradelo::server::procedures {

namespace {

// Bounds p_items when saving and the items of each prescription when creating.
constexpr std::size_t maxItems = 300;
constexpr std::size_t maxNameLength = 5000;
constexpr std::size_t maxUnitLength = 100;
constexpr std::size_t maxAdministrationLength = 1000;

// Callers pass the zero-based index and the user reads a one-based number: index 0 is "Item 1".
// Being noreturn, it lets callers dereference an optional or iterator right after the check that
// calls it.
[[noreturn]] void badItem(std::size_t index, const std::string& why) {
    throw http::ApiError(http::Status::bad_request, "22023",
                         "Item " + std::to_string(index + 1) + " da prescrição: " + why);
}

// What the callers need from the stored row. The formulas stay as raw JSON text, which
// formulaDosages reads when the save rules need it.
struct Prescription {
    std::string clinicId;
    std::string patientId;
    std::string issuedOn;
    std::string formulas;
};

// The prescription when the caller may write in its clinic. Another clinic's prescription reads
// as missing, so its existence is not revealed; an auxiliary sees it but only reads.
Prescription writablePrescription(ProcedureContext& context, const std::string& id) {
    // The join on the caller's membership makes a missing prescription and one of another clinic
    // look alike: both give no row. It also brings the role, so one query answers both questions.
    const auto rows = context.database.records(
        "SELECT p.clinic_id AS clinic_id, p.patient_id AS patient_id, p.issued_on AS issued_on,"
        " p.formulas AS formulas, m.role AS role"
        " FROM prescriptions AS p JOIN clinic_members AS m ON m.clinic_id = p.clinic_id AND m.user_id = ?"
        " WHERE p.id = ?",
        {context.caller.userId, id});
    if (rows.empty()) {
        throw http::ApiError(http::Status::not_found, "P0002", "Prescrição não encontrada nesta clínica.");
    }
    const auto& row = rows.front();
    const auto role = row.text("role");
    // Only these two roles pass; a member with another role has already been shown to see the
    // prescription, hence forbidden and not missing.
    if (role != "admin" && role != "veterinario") {
        throw http::ApiError(http::Status::forbidden, "42501", "Sem permissão para alterar prescrições nesta clínica.");
    }
    // The first ten characters are the length of a YYYY-MM-DD date, so a time part after it is
    // dropped before the date reaches the save rules.
    return {row.text("clinic_id"), row.text("patient_id"), row.text("issued_on").substr(0, 10), row.text("formulas")};
}

// A text field of an item: absent, null or "" is nothing.
std::optional<std::string> textField(const Json& item, const char* key, std::size_t maxLength, std::size_t index) {
    const auto found = item.find(key);
    if (found == item.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) badItem(index, std::string(key) + " precisa ser texto.");
    const auto& text = found->get_ref<const std::string&>();
    if (text.size() > maxLength) badItem(index, std::string(key) + " passa de " + std::to_string(maxLength) + " caracteres.");
    // Text made only of whitespace counts as nothing, but other text is returned with its outer
    // spaces. Trimming is left to the caller because a free-text block must keep them.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    // Both ends are inclusive, hence the + 1: for "  ab " first is 2 and last is 3, which gives a
    // length of 2. The last search cannot fail, since a non-blank character was found above.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A number sent as a JSON number or as its text ("12.5", "12,5"); "" is nothing.
std::optional<double> numberField(const Json& item, const char* key, std::size_t index) {
    const auto found = item.find(key);
    if (found == item.end() || found->is_null()) return std::nullopt;
    double value = 0;
    if (found->is_number()) {
        value = found->get<double>();
    } else if (found->is_string()) {
        std::string text = trimmed(found->get<std::string>());
        if (text.empty()) return std::nullopt;
        // The decimal comma becomes a point, so "12,5" reads as 12.5. Thousands separators are not
        // understood: "1.234,5" becomes "1.234.5", std::stod stops after 5 of its 7 characters,
        // and the length check below refuses it.
        for (auto& c : text) {
            if (c == ',') c = '.';
        }
        // std::stod also takes forms such as "inf", "nan" and hexadecimal; the list of characters
        // keeps those out. Exponents stay allowed, so "1e3" is 1000.
        if (text.size() > 40 || text.find_first_not_of("0123456789.-+eE") != std::string::npos) {
            badItem(index, std::string(key) + " precisa ser um número.");
        }
        std::size_t used = 0;
        try {
            // A text like "-" has no number and "1e999" is out of range; both throw, and the catch
            // turns either into the same refusal of the item.
            value = std::stod(text, &used);
        } catch (const std::exception&) {
            badItem(index, std::string(key) + " precisa ser um número.");
        }
        if (used != text.size()) badItem(index, std::string(key) + " precisa ser um número.");
    } else {
        badItem(index, std::string(key) + " precisa ser um número.");
    }
    if (!std::isfinite(value)) badItem(index, std::string(key) + " precisa ser um número.");
    return value;
}

// Builds on numberField, so a number sent as text works here too: "2,0" gives 2 and "2,5" is
// refused. Nothing sent gives nothing, and the caller chooses the default.
std::optional<int> wholeField(const Json& item, const char* key, int minimum, int maximum, std::size_t index) {
    const auto value = numberField(item, key, index);
    if (!value) return std::nullopt;
    if (*value != std::floor(*value) || *value < minimum || *value > maximum) {
        badItem(index, std::string(key) + " deve ser um número inteiro de " + std::to_string(minimum) + " a " +
                           std::to_string(maximum) + ".");
    }
    // The range check above has to come first: converting a double that does not fit an int is
    // undefined.
    return static_cast<int>(*value);
}

// Absent and null mean false, but there is no conversion: 1 or "true" is refused.
bool flagField(const Json& item, const char* key, std::size_t index) {
    const auto found = item.find(key);
    if (found == item.end() || found->is_null()) return false;
    if (!found->is_boolean()) badItem(index, std::string(key) + " precisa ser verdadeiro ou falso.");
    return found->get<bool>();
}

// An item after readItem. Two rules hold from then on: a free-text block has no formula, and an
// item inside a formula has no administration of its own.
struct Item {
    std::optional<std::string> nutraceuticalId;
    std::string name;
    std::optional<double> quantity;
    std::optional<std::string> unit;
    std::optional<std::string> administration;
    std::optional<int> formula;
    int recipe = 1;
    bool freeText = false;
};

std::string lowered(std::string text) {
    // std::tolower is undefined for negative values other than EOF, and a char of accented text
    // can be negative, hence the step through unsigned char.
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Reads and normalizes one item without the database. Whether its catalog row may be used, and
// whether the items fit the formulas, is decided later by checkItems.
Item readItem(const Json& value, std::size_t index) {
    if (!value.is_object()) badItem(index, "precisa ser um objeto.");
    Item item;
    item.freeText = flagField(value, "free_text", index);
    // A blank name comes back as nothing from textField, so it is refused like a missing one and
    // the trimmed name below cannot be empty.
    const auto name = textField(value, "name", maxNameLength, index);
    if (!name) badItem(index, "dê um nome ao item.");
    // A free-text block prints exactly as typed; other names are trimmed.
    item.name = item.freeText ? *name : trimmed(*name);
    // The limit of 64 leaves room for outer spaces, which are trimmed before the exact length of
    // 36 is asked for. Upper-case letters are lowered first because the alphabet below has only
    // lower-case ones. This tests the shape; checkItems looks the row up.
    if (const auto id = textField(value, "nutraceutical_id", 64, index)) {
        const std::string text = lowered(trimmed(*id));
        if (text.size() != 36 || text.find_first_not_of("0123456789abcdef-") != std::string::npos) {
            badItem(index, "nutraceutical_id precisa ser um id.");
        }
        item.nutraceuticalId = text;
    }
    item.quantity = numberField(value, "quantity", index);
    // Zero and an absent quantity both pass here and go on to the engine's save rules.
    if (item.quantity && *item.quantity < 0) badItem(index, "a quantidade não pode ser negativa.");
    item.unit = textField(value, "unit", maxUnitLength, index);
    item.administration = textField(value, "administration", maxAdministrationLength, index);
    item.formula = wholeField(value, "formula", 1, engine::maxFormulas, index);
    item.recipe = wholeField(value, "recipe", 1, 9, index).value_or(1);
    // This order matters. A free-text block loses its formula first, so the next line leaves its
    // administration alone; the other way round, a block sent with both would lose both.
    if (item.freeText) item.formula.reset();
    if (item.formula) item.administration.reset();
    return item;
}

// One dosage per formula, in the formulas' order, because items refer to formulas by number. A
// formula without a text dosage still takes its place as "": [{"dosage":"x"},{}] gives "x" and "".
std::vector<std::string> formulaDosages(const std::string& formulas) {
    std::vector<std::string> dosages;
    // With exceptions turned off, unreadable text gives a discarded value, which is not an array,
    // so the result is an empty list and not an error.
    const Json list = Json::parse(formulas, nullptr, false);
    if (!list.is_array()) return dosages;
    for (const auto& formula : list) {
        const auto dosage = formula.is_object() ? formula.find("dosage") : formula.end();
        dosages.push_back(dosage != formula.end() && dosage->is_string() ? dosage->get<std::string>() : "");
    }
    return dosages;
}

std::string quantityText(const std::optional<double>& quantity) {
    if (!quantity) return "";
    std::ostringstream out;
    // Seventeen significant digits are enough to read the same double back. 12.5 stays "12.5",
    // while 0.1 becomes "0.10000000000000001"; this text goes to the save check, and the database
    // gets the number itself.
    out.precision(17);
    out << *quantity;
    return out.str();
}

db::Value optionalValue(const std::optional<std::string>& text) {
    return text ? db::Value(*text) : db::Value(nullptr);
}

// The items as sent, each read and bounded; nothing is checked against the clinic yet.
std::vector<Item> readItems(const Json& list) {
    std::vector<Item> items;
    items.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) items.push_back(readItem(list[i], i));
    return items;
}

// The clinic's catalog rows only, and the engine's save rules against the formulas' dosages.
void checkItems(ProcedureContext& context, const std::string& clinicId, const std::vector<Item>& items,
                const std::vector<std::string>& dosages, const std::string& issuedOn, const std::string& today) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        // An item without a catalog id has only its typed name, so there is no row to look up.
        if (!items[i].nutraceuticalId) continue;
        const auto owner = context.database.records("SELECT clinic_id FROM nutraceuticals WHERE id = ?",
                                                    {*items[i].nutraceuticalId});
        // A catalog row with no clinic is open to every clinic; one with a clinic must be of this
        // clinic. A missing row and another clinic's row get the same message.
        const bool readable = !owner.empty() && (!owner.front().optionalText("clinic_id") ||
                                                 *owner.front().optionalText("clinic_id") == clinicId);
        if (!readable) badItem(i, "nutracêutico não encontrado no catálogo desta clínica.");
    }
    std::vector<engine::SaveItem> checked;
    checked.reserve(items.size());
    // The engine takes the quantity as text, with "" for none. All items go in one call, in order,
    // since the rules see the prescription as a whole.
    for (const auto& item : items) {
        checked.push_back({item.name, quantityText(item.quantity), item.formula, item.recipe, item.freeText});
    }
    if (const auto problem = engine::prescriptionSaveCheck(checked, dosages, issuedOn, today)) {
        throw http::ApiError(http::Status::bad_request, "22023", problem->message);
    }
}

// Writes the items in list order with positions from 0. It checks nothing itself: callers run
// checkItems first, and the prescription must have no items left from before.
void insertItems(ProcedureContext& context, const std::string& prescriptionId, const std::string& clinicId,
                 const std::vector<Item>& items) {
    std::int64_t position = 0;
    for (const auto& item : items) {
        context.database.execute(
            "INSERT INTO prescription_items (prescription_id, clinic_id, position, nutraceutical_id, name, quantity,"
            " unit, administration, formula, recipe, free_text) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {prescriptionId, clinicId, position++, optionalValue(item.nutraceuticalId), item.name,
             item.quantity ? db::Value(*item.quantity) : db::Value(nullptr), optionalValue(item.unit),
             optionalValue(item.administration),
             item.formula ? db::Value(std::int64_t{*item.formula}) : db::Value(nullptr), std::int64_t{item.recipe},
             std::int64_t{item.freeText ? 1 : 0}});
    }
}

Answer savePrescriptionItems(ProcedureContext& context, const std::string& defaultZone) {
    const auto prescriptionId = context.args.uuid("p_prescription_id");
    // The request is read and bounded before the first query, so a malformed item is refused
    // whether or not the prescription exists.
    const auto items = readItems(context.args.list("p_items", maxItems));

    const Prescription prescription = writablePrescription(context, prescriptionId);
    const auto zone = records::clinicTimeZone(context.database, prescription.clinicId, defaultZone);
    // The stored date of issue is compared with today in the clinic's time zone, which near
    // midnight can be another day than the server's.
    checkItems(context, prescription.clinicId, items, formulaDosages(prescription.formulas), prescription.issuedOn,
               zone->today());

    // The old items go only after every check has passed, and before the inserts, which number
    // positions from 0 again.
    context.database.execute("DELETE FROM prescription_items WHERE prescription_id = ?", {prescriptionId});
    insertItems(context, prescriptionId, prescription.clinicId, items);
    // Whoever saves the items becomes the prescriber as well as the last editor. The date of issue
    // is left as it was.
    context.database.execute(
        "UPDATE prescriptions SET prescribed_by = ?, updated_by = ?, updated_at = ? WHERE id = ?",
        {context.caller.userId, context.caller.userId, db::nowText(), prescriptionId});
    return Json{{"items", items.size()}};
}

// A copy dated today, with its items, or nothing at all: a lost connection can no longer leave
// an empty copy behind.
Answer repeatPrescription(ProcedureContext& context, const std::string& defaultZone) {
    // Repeating needs the right to write in the source's clinic, not just to read it, because the
    // copy is created there.
    const auto sourceId = context.args.uuid("p_rx");
    const Prescription source = writablePrescription(context, sourceId);
    const auto zone = records::clinicTimeZone(context.database, source.clinicId, defaultZone);
    const std::string copyId = auth::randomUuid();
    // The row is copied inside the database; only the id, the date and the two user columns are
    // new. The diet snapshot is carried over as stored, not taken again, and source_menu_id is not
    // among the copied columns.
    context.database.execute(
        "INSERT INTO prescriptions (id, clinic_id, patient_id, issued_on, title, instructions, weight_basis,"
        " dose_weight_kg, formulas, single_formula, formula_vehicle, formula_qsp, formula_dosage, formula_route,"
        " diet_snapshot, updated_by, prescribed_by)"
        " SELECT ?, clinic_id, patient_id, ?, title, instructions, weight_basis, dose_weight_kg, formulas,"
        " single_formula, formula_vehicle, formula_qsp, formula_dosage, formula_route, diet_snapshot, ?, ?"
        " FROM prescriptions WHERE id = ?",
        {copyId, zone->today(), context.caller.userId, context.caller.userId, sourceId});
    // Free-text blocks keep no formula in the copy.
    context.database.execute(
        "INSERT INTO prescription_items (prescription_id, clinic_id, position, nutraceutical_id, name, quantity,"
        " unit, administration, formula, recipe, free_text)"
        " SELECT ?, clinic_id, position, nutraceutical_id, name, quantity, unit, administration,"
        " CASE WHEN free_text THEN NULL ELSE formula END, recipe, free_text"
        " FROM prescription_items WHERE prescription_id = ?",
        {copyId, sourceId});
    // Comes after both inserts, so the copy is already in the tables when the patient's next
    // return is worked out.
    records::refreshNextReturn(context.database, source.clinicId, source.patientId, *zone);
    return Json(copyId);
}

// With up to maxItems items in each, one call can insert at most 20 × 300 = 6000 item rows.
constexpr std::size_t maxMenuPrescriptions = 20;

// The counterpart of badItem for a whole prescription, also numbered from 1 for the reader.
[[noreturn]] void badPrescription(std::size_t index, const std::string& why) {
    throw http::ApiError(http::Status::bad_request, "22023", "Prescrição " + std::to_string(index + 1) + ": " + why);
}

// Where the prescriptions come from: a saved menu (its patient, a diet snapshot and the link
// back) or a feeding plan (its patient only).
struct Origin {
    std::string clinicId;
    std::string patientId;
    // Set only when the origin is a menu. It decides whether the new prescriptions get a diet
    // snapshot and a source_menu_id, or NULL in both.
    std::optional<std::string> menuId;
};

// Settles where the prescriptions belong from the stored menu or plan, so the clinic and patient
// are never taken from the request.
Origin prescriptionOrigin(ProcedureContext& context) {
    const auto menuId = context.args.optionalUuid("p_menu_id");
    const auto planId = context.args.optionalUuid("p_plan_id");
    // Equal answers mean that both ids were sent or neither was; exactly one is required. The
    // queries below rely on this when they dereference planId for want of a menuId.
    if (menuId.has_value() == planId.has_value()) {
        throw http::ApiError(http::Status::bad_request, "22023", "Informe o cardápio ou o plano de origem.");
    }
    const auto rows = menuId ? context.database.records("SELECT clinic_id, patient_id FROM menus WHERE id = ?", {*menuId})
                             : context.database.records("SELECT clinic_id, patient_id FROM food_plans WHERE id = ?", {*planId});
    const char* missing = menuId ? "Cardápio não encontrado." : "Plano não encontrado.";
    // Not being a member reads as not found. Only a member without write access, below, is told
    // that permission is lacking.
    if (rows.empty() || !memberOf(context, rows.front().text("clinic_id"))) {
        throw http::ApiError(http::Status::not_found, "P0002", missing);
    }
    const auto& row = rows.front();
    if (!writesClinic(context, row.text("clinic_id"))) {
        throw http::ApiError(http::Status::forbidden, "42501", "Sem permissão para criar prescrições nesta clínica.");
    }
    const auto patientId = row.optionalText("patient_id");
    if (!patientId) throw http::ApiError(http::Status::bad_request, "22023", "Um modelo não tem paciente para a prescrição.");
    // The prescription is the patient's of the same clinic, whatever the row names.
    if (context.database.records("SELECT 1 AS found FROM patients WHERE id = ? AND clinic_id = ?", {*patientId, row.text("clinic_id")}).empty()) {
        throw http::ApiError(http::Status::not_found, "P0002", "Paciente não encontrado nesta clínica.");
    }
    return {row.text("clinic_id"), *patientId, menuId};
}

// One prescription as requested, before it has an id, clinic or patient. The defaults stand for
// fields not sent: the "atual" weight basis, no formulas and no single formula.
struct NewPrescription {
    std::optional<std::string> title;
    std::optional<std::string> instructions;
    std::string weightBasis = "atual";
    std::optional<double> doseWeightKg;
    std::string formulas = "[]";
    bool singleFormula = false;
    std::optional<std::string> vehicle;
    std::optional<std::string> qsp;
    std::optional<std::string> dosage;
    std::optional<std::string> route;
    std::vector<Item> items;
    std::set<std::string> prescribedCodes;  // the nutrients the items give, for the diet snapshot
};

// Checks the form of one prescription without touching the database, so the whole request can be
// read before anything is written. Its items go through the same readItems as a normal save.
NewPrescription readPrescription(const Json& value, std::size_t index) {
    if (!value.is_object()) badPrescription(index, "precisa ser um objeto.");
    const Arguments read(value);
    NewPrescription made;
    made.title = read.optionalText("title", 80);
    made.instructions = read.optionalText("instructions", 5000);
    if (const auto basis = read.optionalText("weight_basis", 10)) {
        if (*basis != "atual" && *basis != "ideal") badPrescription(index, "weight_basis deve ser \"atual\" ou \"ideal\".");
        made.weightBasis = *basis;
    }
    // The lower bound is just above zero, so a dose weight of 0 is not accepted; leaving the field
    // out stores NULL.
    made.doseWeightKg = read.optionalNumber("dose_weight_kg", 1e-6, 1e4);
    if (const auto formulas = value.find("formulas"); formulas != value.end() && !formulas->is_null()) {
        if (!formulas->is_array() || formulas->size() > static_cast<std::size_t>(engine::maxFormulas)) {
            badPrescription(index, "formulas precisa ser uma lista de até " + std::to_string(engine::maxFormulas) + " fórmulas.");
        }
        for (const auto& formula : *formulas) {
            if (!formula.is_object()) badPrescription(index, "cada fórmula precisa ser um objeto.");
        }
        // The text is written again from the parsed list, so the size limit below applies to this
        // compact form and not to the spacing the caller used.
        made.formulas = formulas->dump();
        if (made.formulas.size() > 20000) badPrescription(index, "fórmulas longas demais.");
    }
    made.singleFormula = read.flag("single_formula");
    made.vehicle = read.optionalText("formula_vehicle", 200);
    made.qsp = read.optionalText("formula_qsp", 100);
    made.dosage = read.optionalText("formula_dosage", 1000);
    made.route = read.optionalText("formula_route", 10);
    if (made.route && *made.route != "oral" && *made.route != "topico") badPrescription(index, "formula_route deve ser \"oral\" ou \"topico\".");
    const auto& items = read.list("items", maxItems);
    made.items = readItems(items);
    // The code is read from the raw JSON because Item has no field for it. It only feeds the diet
    // snapshot, so a missing, non-text or overlong code is passed over without refusing the item,
    // and repeated codes count once.
    for (const auto& item : items) {
        const auto code = item.find("code");
        if (code != item.end() && code->is_string() && code->get_ref<const std::string&>().size() <= 64) {
            made.prescribedCodes.insert(code->get<std::string>());
        }
    }
    return made;
}

// The dosages the save rules read: the formulas' own, or the one-formula columns when the
// prescription keeps its single formula there.
std::vector<std::string> dosagesOf(const NewPrescription& made) {
    // With formulas "[]" and single_formula set, the result is one entry, the formula_dosage
    // column or "" when it is absent, so formula 1 has a dosage to be checked against. If the list
    // has formulas of its own, the column is not used.
    auto dosages = formulaDosages(made.formulas);
    if (dosages.empty() && made.singleFormula) dosages.push_back(made.dosage.value_or(""));
    return dosages;
}

// Prescriptions made from a menu's gaps, a protocol or a feeding plan: every prescription with
// all its items, or none (a failure part-way used to leave empty or half-filled prescriptions).
// The diet snapshot and the link to the menu are the server's, never the caller's.
Answer createMenuPrescriptions(ProcedureContext& context, const std::string& defaultZone) {
    const auto& list = context.args.list("p_prescriptions", maxMenuPrescriptions);
    if (list.empty()) throw http::ApiError(http::Status::bad_request, "22023", "Nenhuma prescrição para criar.");
    std::vector<NewPrescription> made;
    made.reserve(list.size());
    // Every prescription is read before the origin is looked up, so a bad third one is refused
    // before the first is inserted.
    for (std::size_t i = 0; i < list.size(); ++i) made.push_back(readPrescription(list[i], i));

    const Origin origin = prescriptionOrigin(context);
    const auto zone = records::clinicTimeZone(context.database, origin.clinicId, defaultZone);
    // The day and the time are read once, so all prescriptions of the call share the same date of
    // issue and timestamps even if midnight passes meanwhile.
    const std::string today = zone->today();
    const std::string now = db::nowText();
    Json ids = Json::array();
    for (const auto& prescription : made) {
        // These checks run inside the loop: when the second prescription fails here, the first is
        // already inserted, and it is the rollback of the transaction that removes it. Date of
        // issue and today are the same value, as these are always dated today.
        checkItems(context, origin.clinicId, prescription.items, dosagesOf(prescription), today, today);
        const std::string id = auth::randomUuid();
        // Taken for each prescription and not once for the menu, because the codes its items give
        // differ from one to the next. A feeding plan has no single menu to describe, so it stores
        // NULL.
        const db::Value snapshot =
            origin.menuId ? db::Value(dietSnapshot(context.database, *origin.menuId, prescription.prescribedCodes).dump())
                          : db::Value(nullptr);
        context.database.execute(
            "INSERT INTO prescriptions (id, clinic_id, patient_id, issued_on, title, instructions, weight_basis,"
            " dose_weight_kg, formulas, single_formula, formula_vehicle, formula_qsp, formula_dosage, formula_route,"
            " diet_snapshot, source_menu_id, created_at, updated_at, updated_by, prescribed_by)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {id, origin.clinicId, origin.patientId, today, optionalValue(prescription.title),
             optionalValue(prescription.instructions), prescription.weightBasis,
             prescription.doseWeightKg ? db::Value(*prescription.doseWeightKg) : db::Value(nullptr), prescription.formulas,
             std::int64_t{prescription.singleFormula ? 1 : 0}, optionalValue(prescription.vehicle),
             optionalValue(prescription.qsp), optionalValue(prescription.dosage), optionalValue(prescription.route),
             snapshot, optionalValue(origin.menuId), now, now, context.caller.userId, context.caller.userId});
        // The items follow their prescription's row, whose id they carry.
        insertItems(context, id, origin.clinicId, prescription.items);
        ids.push_back(id);
    }
    // Once is enough after the loop, since all the new prescriptions are for the same patient.
    records::refreshNextReturn(context.database, origin.clinicId, origin.patientId, *zone);
    // The ids are in the order of p_prescriptions, so the caller can match each to what it sent.
    return Json{{"ids", ids}};
}

}  // namespace

void addPrescriptionProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings) {
    // The time zone is copied into each lambda because they run later, when the settings reference
    // may no longer be valid. It is the default handed to clinicTimeZone with the clinic's id.
    registry.add("save_prescription_items",
                 {[zone = settings.timeZone](ProcedureContext& context) { return savePrescriptionItems(context, zone); }});
    registry.add("repeat_prescription",
                 {[zone = settings.timeZone](ProcedureContext& context) { return repeatPrescription(context, zone); }});
    registry.add("create_menu_prescriptions", {[zone = settings.timeZone](ProcedureContext& context) {
                     return createMenuPrescriptions(context, zone);
                 }});
}

}  // namespace pradelo::server::procedures
