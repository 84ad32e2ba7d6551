// JSON edge of the safety unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/safety.hpp"

namespace pradelo::engine::api {

namespace {


// Reads prescriptions, alert rules and dose caps from JSON rows, runs the safety checks on them
// and writes the findings back. All four operations read their items through the function below,
// and rules and caps arrive with each call, so no state is held here. Malformed rows are refused
// in general, but a diet snapshot is treated leniently: bad rows are skipped and an unusable
// snapshot gives a null answer. The row structs are filled by position, so the order of values in
// the braces must follow the order of the struct's fields; two swapped flags or texts would still
// compile.
std::vector<PrescriptionItemForCheck> itemsOf(const Json& in) {
    const Json& list = listOf(in, "items");
    std::vector<PrescriptionItemForCheck> items;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& row = objectAt(list, i, "items");
        items.push_back({textOrEmpty(row, "name"), flag(row, "catalog"), flag(row, "freeText"),
                         optionalNumber(row, "quantity"), textOrEmpty(row, "unit")});
    }
    return items;
}

// Row ids may be numbers or texts; both are kept as text.
std::string idOf(const Json& row) {
    const Json& id = field(row, "id");
    // Only these two JSON types can serve as an id; a boolean, null, list or object goes on to
    // refuse. Nothing is returned after that call, so refuse must not come back to this function.
    if (id.is_string() || id.is_number()) return javaScriptText(id);
    refuse("id", id);
}

bool activeFlag(const Json& row) {
    const Json& value = field(row, "active");
    // A row without the key counts as active, so leaving it out never switches a rule off. Absence
    // is settled here before flag is asked, which keeps this default independent of the one in
    // that helper.
    if (isAbsent(value)) return true;
    return flag(row, "active");
}

std::vector<AlertRule> rulesOf(const Json& in) {
    const Json& list = listOf(in, "rules");
    std::vector<AlertRule> rules;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& row = objectAt(list, i, "rules");
        // Values in braces are evaluated from left to right, so a bad id is reported before other
        // problems of the row. Species falls back to "ambos", and reference and url stay optional
        // so that missing differs from empty. Inactive rules are not dropped here; the active flag
        // travels with them to the engine.
        rules.push_back({idOf(row), textOrEmpty(row, "nutra_name"),
                         textOrEmpty(row, "target"), textList(row, "target_codes"),
                         optionalText(row, "species").value_or("ambos"), textOrEmpty(row, "severity"),
                         textOrEmpty(row, "message"), textOrEmpty(row, "conduct"),
                         flag(row, "from_velmo"), optionalText(row, "reference"), optionalText(row, "url"),
                         textOrEmpty(row, "review_status"), activeFlag(row)});
    }
    return rules;
}

std::vector<DoseCapRule> capsOf(const Json& in) {
    const Json& list = listOf(in, "caps");
    std::vector<DoseCapRule> caps;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& row = objectAt(list, i, "caps");
        // max_amount is the one field read as a required number, since no default could stand in
        // for the limit itself. Species falls back to "ambos" and basis to "absoluto". Input keys
        // are in snake case, while the results are written in camel case, as in max_amount and
        // maxAmount.
        caps.push_back({idOf(row), textList(row, "nutra_names"), optionalText(row, "species").value_or("ambos"),
                        requiredNumber(row, "max_amount"), textOrEmpty(row, "unit"),
                        optionalText(row, "basis").value_or("absoluto"), textOrEmpty(row, "severity"),
                        textOrEmpty(row, "message"), textOrEmpty(row, "conduct"),
                        flag(row, "from_velmo"), optionalText(row, "reference"), optionalText(row, "url"),
                        textOrEmpty(row, "review_status"), activeFlag(row)});
    }
    return caps;
}

bool awaitingValidation(const std::optional<std::string>& reviewStatus) {
    // No status at all gives false and so does exactly "publicado"; other text gives true. The
    // comparison is case-sensitive, so "Publicado" counts as awaiting, and so does a status that
    // is present but empty.
    return reviewStatus && *reviewStatus != "publicado";
}

Json toJson(const SafetyAlert& alert) {
    // The fields passed through textOrNull are the ones an alert may lack. The raw severity is
    // kept beside its label, so a caller can sort or filter by the code and show the text.
    return Json{{"ruleId", textOrNull(alert.ruleId)},
                {"name", alert.name},
                {"target", alert.target},
                {"matched", alert.matched},
                {"severity", alert.severity},
                {"severityLabel", severityLabel(alert.severity)},
                {"message", alert.message},
                {"conduct", alert.conduct},
                {"fromVelmo", alert.fromVelmo},
                {"reference", textOrNull(alert.reference)},
                {"url", textOrNull(alert.url)},
                {"reviewStatus", textOrNull(alert.reviewStatus)},
                {"awaitingValidation", awaitingValidation(alert.reviewStatus)}};
}

// Same layout idea as for an alert, chosen by overload on the argument type. Here capId and
// reviewStatus are written directly and not through textOrNull.
Json toJson(const DoseCapResult& cap) {
    return Json{{"capId", cap.capId},
                {"itemNames", cap.itemNames},
                {"head", cap.head},
                {"amount", cap.amount},
                {"maxAmount", cap.maxAmount},
                {"unitLabel", cap.unitLabel},
                {"line", cap.line},
                {"severity", cap.severity},
                {"severityLabel", severityLabel(cap.severity)},
                {"message", cap.message},
                {"conduct", cap.conduct},
                {"fromVelmo", cap.fromVelmo},
                {"reference", textOrNull(cap.reference)},
                {"url", textOrNull(cap.url)},
                {"reviewStatus", cap.reviewStatus},
                {"awaitingValidation", awaitingValidation(cap.reviewStatus)}};
}

// The rows of a valid snapshot (version 1, a list of rows); rows without code, name or
// unit are left out. Nothing for a missing or invalid snapshot.
std::optional<std::vector<SnapshotRow>> snapshotRows(const Json& in) {
    const Json& snapshot = field(in, "dietSnapshot");
    if (!snapshot.is_object()) return std::nullopt;
    const Json& version = field(snapshot, "v");
    const Json& rows = field(snapshot, "rows");
    // The type test must come first, because reading a double from a text value would throw.
    // Versions 1 and 1.0 pass; "1" and 2 do not. Failing any of the three tests rejects the whole
    // snapshot.
    if (!version.is_number() || version.get<double>() != 1 || !rows.is_array()) return std::nullopt;
    std::vector<SnapshotRow> result;
    for (const auto& row : rows) {
        if (!row.is_object()) continue;
        const Json& code = field(row, "code");
        const Json& name = field(row, "name");
        const Json& unit = field(row, "unit");
        // Only the faulty row is skipped: of three rows, one without a unit, two remain. If all
        // rows are skipped the result is an empty list, which the caller treats as a valid
        // snapshot, unlike nullopt.
        if (!code.is_string() || !name.is_string() || !unit.is_string()) continue;
        const Json& diet = field(row, "diet");
        const Json& max = field(row, "max");
        // diet and max may be missing or of another type without costing the row; they are then
        // kept as unknown, not as 0. The explicit optional type gives both branches of each
        // conditional a common type.
        result.push_back({code.get<std::string>(), name.get<std::string>(), unit.get<std::string>(),
                          diet.is_number() ? std::optional<double>(diet.get<double>()) : std::nullopt,
                          max.is_number() ? std::optional<double>(max.get<double>()) : std::nullopt});
    }
    return result;
}

}  // namespace

void addSafetyOperations(std::vector<Operation>& table) {
    table.push_back({"checkedItems", {"items"}, [](const Json& in) {
                         // Items that could not be checked are not lost: the engine returns them
                         // apart, and they go out under notChecked.
                         const auto result = checkedItems(itemsOf(in));
                         Json checked = Json::array();
                         for (const auto& item : result.checked) {
                             checked.push_back(Json{{"name", item.name},
                                                    {"ruleName", item.ruleName},
                                                    {"quantity", numberOrNull(item.quantity)},
                                                    {"unit", item.unit}});
                         }
                         return Json{{"checked", checked}, {"notChecked", result.notChecked}};
                     }});
    table.push_back({"prescriptionAlerts", {"species", "conditions", "drugs", "items", "rules"}, [](const Json& in) {
                         // Species has no default here, unlike in the rules, so a call without it
                         // is refused instead of being matched against a guessed species.
                         const PatientSafetyContext patient{requiredText(in, "species"), textList(in, "conditions"),
                                                            textList(in, "drugs")};
                         Json list = Json::array();
                         for (const auto& alert : prescriptionAlerts(patient, itemsOf(in), rulesOf(in))) {
                             list.push_back(toJson(alert));
                         }
                         return list;
                     }});
    table.push_back({"doseCaps", {"species", "weightKg", "items", "caps"}, [](const Json& in) {
                         Json list = Json::array();
                         // The weight stays optional up to the engine, so a patient without a
                         // recorded weight is not mistaken for one of 0 kg.
                         for (const auto& cap : doseCaps(requiredText(in, "species"), optionalNumber(in, "weightKg"),
                                                         itemsOf(in), capsOf(in))) {
                             list.push_back(toJson(cap));
                         }
                         return list;
                     }});
    table.push_back({"totalIntake", {"dietSnapshot", "items"}, [](const Json& in) {
                         const auto rows = snapshotRows(in);
                         // Returns before the items are read, so with an unusable snapshot the
                         // answer is null whatever the items contain. The value is spelled
                         // Json(nullptr) because this lambda has no declared return type and its
                         // returns must agree on Json.
                         if (!rows) return Json(nullptr);
                         const auto intake = totalIntake(*rows, itemsOf(in));
                         Json list = Json::array();
                         for (const auto& row : intake.rows) {
                             // diet and max can be unknown and may come out as null; prescription
                             // and total are written as plain numbers.
                             list.push_back(Json{{"code", row.code},
                                                 {"name", row.name},
                                                 {"unit", row.unit},
                                                 {"diet", numberOrNull(row.diet)},
                                                 {"prescription", row.prescription},
                                                 {"total", row.total},
                                                 {"partial", row.partial},
                                                 {"max", numberOrNull(row.max)},
                                                 {"over", row.over}});
                         }
                         return Json{{"rows", list}, {"overCount", intake.overCount}, {"summary", intake.summary}};
                     }});
}

}  // namespace pradelo::engine::api
