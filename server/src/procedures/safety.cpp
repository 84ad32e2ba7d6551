// The prescription safety checks on the server: the same engine operations the editor runs,
// on the stored prescription and with the rules this caller may see (rules awaiting validation
// only for content reviewers), and the content reviewers' publication of a rule.
#include <set>

#include "db/clock.hpp"
#include "http/api_error.hpp"
#include "operations.hpp"
#include "procedures/areas.hpp"
#include "procedures/membership.hpp"

namespace pradelo::server::procedures {

namespace {

using http::ApiError;

// Applies to alerts and caps separately, so one check can load up to 5000 of each.
constexpr std::size_t maxRules = 5000;
constexpr std::size_t maxReviewIds = 500;

bool isContentReviewer(ProcedureContext& context) {
    return !context.database.records("SELECT 1 AS listed FROM content_reviewers WHERE user_id = ?", {context.caller.userId}).empty();
}

// Reads JSON kept in a text column without throwing: a null column or broken text such as "[1,"
// gives the fallback. Valid text holding the word null parses successfully, so it gives a JSON
// null and not the fallback.
Json parsedOr(const std::optional<std::string>& text, Json fallback) {
    if (!text) return fallback;
    auto parsed = Json::parse(*text, nullptr, false);
    return parsed.is_discarded() ? fallback : parsed;
}

Json textOrNull(const db::Record& row, std::string_view column) {
    const auto value = row.optionalText(column);
    return value ? Json(*value) : Json(nullptr);
}

// Published rules for everyone; content reviewers also see those awaiting validation.
std::string visibleRules(bool reviewer) {
    // The text starts with a space because it is glued directly to the table name. A row with a
    // null review_status matches neither form, since SQL comparisons with null are not true.
    return reviewer ? " WHERE active AND review_status <> 'recusado'" : " WHERE active AND review_status = 'publicado'";
}

// Starting from an array makes an empty table come out as [] instead of null. Ordering by
// created_at and then id keeps the result stable when creation times are equal, and when the limit
// is reached the oldest rules are the ones kept.
Json alertRules(ProcedureContext& context, bool reviewer) {
    Json rules = Json::array();
    for (const auto& row : context.database.records(
             "SELECT id, nutra_name, target, target_codes, species, severity, message, conduct, from_velmo, reference,"
             " url, review_status FROM nutra_alerts" + visibleRules(reviewer) + " ORDER BY created_at, id LIMIT " +
                 std::to_string(maxRules),
             {})) {
        rules.push_back({{"id", row.text("id")},
                         {"nutra_name", row.text("nutra_name")},
                         {"target", row.text("target")},
                         {"target_codes", parsedOr(row.optionalText("target_codes"), Json::array())},
                         {"species", row.text("species")},
                         {"severity", row.text("severity")},
                         {"message", row.text("message")},
                         {"conduct", textOrNull(row, "conduct")},
                         {"from_velmo", row.flag("from_velmo")},
                         {"reference", textOrNull(row, "reference")},
                         {"url", textOrNull(row, "url")},
                         {"review_status", row.text("review_status")}});
    }
    return rules;
}

// Follows the same visibility, order and limit as alertRules, but each cap names several
// nutraceuticals in nutra_names, a JSON list stored as text.
Json capRules(ProcedureContext& context, bool reviewer) {
    Json caps = Json::array();
    for (const auto& row : context.database.records(
             "SELECT id, nutra_names, species, max_amount, unit, basis, severity, message, conduct, from_velmo, reference,"
             " url, review_status FROM nutra_caps" + visibleRules(reviewer) + " ORDER BY created_at, id LIMIT " +
                 std::to_string(maxRules),
             {})) {
        caps.push_back({{"id", row.text("id")},
                        {"nutra_names", parsedOr(row.optionalText("nutra_names"), Json::array())},
                        {"species", row.text("species")},
                        {"max_amount", row.number("max_amount").value_or(0)},
                        {"unit", row.text("unit")},
                        {"basis", row.text("basis")},
                        {"severity", row.text("severity")},
                        {"message", row.text("message")},
                        {"conduct", textOrNull(row, "conduct")},
                        {"from_velmo", row.flag("from_velmo")},
                        {"reference", textOrNull(row, "reference")},
                        {"url", textOrNull(row, "url")},
                        {"review_status", row.text("review_status")}});
    }
    return caps;
}

// Turns an engine error into an exception, so prescriptionSafety either returns all four results
// or none; a caller never receives a partial check that looks complete.
Json engineCall(std::string_view operation, const Json& input) {
    Json answer = engine::api::call(operation, input);
    if (engine::api::isError(answer)) {
        throw ApiError(http::Status::bad_request, "22023", answer["error"].value("message", std::string("Erro no cálculo.")));
    }
    return answer;
}

// Builds the item list once and hands it to four engine operations, so checked, alerts, caps and
// intake all describe the same stored rows. Only p_rx comes from the client; weight, diet,
// conditions and drugs are read from the database.
Answer prescriptionSafety(ProcedureContext& context) {
    const auto rxId = context.args.uuid("p_rx");
    const auto rows = context.database.records(
        "SELECT r.clinic_id, r.dose_weight_kg, r.diet_snapshot, p.species, p.nutra_conditions, p.drugs"
        " FROM prescriptions AS r JOIN patients AS p ON p.clinic_id = r.clinic_id AND p.id = r.patient_id WHERE r.id = ?",
        {rxId});
    // A missing prescription and one from a clinic the caller does not belong to get the same
    // answer, so ids cannot be probed. The empty test must come first, because front() needs a
    // row.
    if (rows.empty() || !memberOf(context, rows.front().text("clinic_id"))) {
        throw ApiError(http::Status::not_found, "P0002", "Prescrição não encontrada nesta clínica.");
    }
    const auto& rx = rows.front();
    Json items = Json::array();
    for (const auto& row : context.database.records(
             "SELECT name, quantity, unit, nutraceutical_id, free_text FROM prescription_items WHERE prescription_id = ?"
             " ORDER BY position",
             {rxId})) {
        const auto quantity = row.number("quantity");
        // An absent quantity stays null because 0 would read as a real amount. For example, a
        // free-text row with no quantity, unit or nutraceutical_id becomes catalog false, quantity
        // null and unit "".
        items.push_back({{"name", row.text("name")},
                         {"catalog", !row.isNull("nutraceutical_id")},
                         {"freeText", row.flag("free_text")},
                         {"quantity", quantity ? Json(*quantity) : Json(nullptr)},
                         {"unit", row.optionalText("unit").value_or("")}});
    }
    // Looked up once and passed to both rule queries, so alerts and caps are filtered for the same
    // role.
    const bool reviewer = isContentReviewer(context);
    const Json species = rx.text("species");
    const auto weight = rx.number("dose_weight_kg");
    Json answer;
    answer["checked"] = engineCall("checkedItems", {{"items", items}});
    answer["alerts"] = engineCall("prescriptionAlerts", {{"species", species},
                                                         {"conditions", parsedOr(rx.optionalText("nutra_conditions"), Json::array())},
                                                         {"drugs", parsedOr(rx.optionalText("drugs"), Json::array())},
                                                         {"items", items},
                                                         {"rules", alertRules(context, reviewer)}});
    // A prescription without a dose weight sends null, leaving the engine to tell an unknown
    // weight from a number.
    answer["caps"] = engineCall("doseCaps", {{"species", species},
                                             {"weightKg", weight ? Json(*weight) : Json(nullptr)},
                                             {"items", items},
                                             {"caps", capRules(context, reviewer)}});
    // The fallback is null here, not an empty list: a missing or unreadable diet snapshot reaches
    // the engine as no diet at all.
    answer["intake"] = engineCall("totalIntake", {{"dietSnapshot", parsedOr(rx.optionalText("diet_snapshot"), nullptr)}, {"items", items}});
    return answer;
}

// A fixed switch from the kind to its table: the kind never reaches the SQL text.
const char* reviewTable(const std::string& kind) {
    if (kind == "alerta") return "nutra_alerts";
    if (kind == "teto") return "nutra_caps";
    return nullptr;
}

// Marks a batch of alerts or caps as published and records who did it and when. The reviewer test
// comes before any argument is read, so other callers get the same refusal whatever they send.
Answer reviewNutraContent(ProcedureContext& context) {
    if (!isContentReviewer(context)) {
        throw ApiError(http::Status::forbidden, "42501", "Só revisores de conteúdo validam alertas e limites de dose.");
    }
    // A missing p_kind becomes an empty string, which reviewTable does not know, so it is refused
    // like any other unknown kind.
    const std::string kind = context.args.optionalText("p_kind", 20).value_or("");
    const char* table = reviewTable(kind);
    if (!table) throw ApiError(http::Status::bad_request, "22023", "Tipo de conteúdo desconhecido: use alerta ou teto.");
    const std::string status = context.args.optionalText("p_status", 20).value_or("");
    if (status != "publicado") throw ApiError(http::Status::bad_request, "22023", "Só é possível publicar (publicado).");
    const auto& ids = context.args.list("p_ids", maxReviewIds);
    // A set drops repeated ids, so each row is updated and counted once.
    std::set<std::string> wanted;
    for (const auto& id : ids) {
        // Accepts 36 characters drawn from lowercase hex digits and hyphens; uppercase ids are
        // refused. The positions of the hyphens are not checked, and an id that fits but matches
        // no row is skipped further down.
        if (!id.is_string() || id.get<std::string>().size() != 36 ||
            id.get<std::string>().find_first_not_of("0123456789abcdef-") != std::string::npos) {
            throw ApiError(http::Status::bad_request, "22023", "p_ids precisa ser uma lista de ids.");
        }
        wanted.insert(id.get<std::string>());
    }
    // One timestamp is taken for the whole batch, so rules published together carry the same
    // reviewed_at.
    const std::string now = db::nowText();
    std::size_t changed = 0;
    for (const auto& id : wanted) {
        // Unknown ids are skipped without failing the batch. With p_ids holding a, a and b, where
        // b does not exist, wanted has two entries and the answer is updated 1.
        if (context.database.records(std::string("SELECT 1 AS found FROM ") + table + " WHERE id = ?", {id}).empty()) continue;
        ++changed;
        // The table name can be joined into the SQL because it comes from the constants in
        // reviewTable; the other values are bound. The earlier status is not consulted, so a rule
        // that is already published is stamped again and counted.
        context.database.execute(std::string("UPDATE ") + table +
                                                " SET review_status = ?, reviewed_by = ?, reviewed_at = ?, updated_at = ?,"
                                                " updated_by = ? WHERE id = ?",
                                            {status, context.caller.userId, now, now, context.caller.userId, id});
    }
    return Json{{"updated", changed}};
}

}  // namespace

// Neither entry sets anonymous, so it stays false and the registry demands a signed-in caller
// before either one runs.
void addSafetyProcedures(ProcedureRegistry& registry) {
    registry.add("prescription_safety", {prescriptionSafety});
    registry.add("review_nutra_content", {reviewNutraContent});
}

}  // namespace pradelo::server::procedures
