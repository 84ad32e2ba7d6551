// Published copies of printed prescriptions. The copy is always built here, from the stored
// rows, with the engine's own snapshot operation: whatever the print page sends is ignored, so
// a member cannot publish doses the prescription does not hold. The public read answers only
// the copy, the clinic's name and phone; its code is never written to the log.
#include <memory>

#include "auth/crypto.hpp"
#include "auth/rate_limiter.hpp"
#include "db/clock.hpp"
#include "http/api_error.hpp"
#include "operations.hpp"
#include "procedures/areas.hpp"
#include "procedures/membership.hpp"

namespace pradelo::server::procedures {

namespace {

using http::ApiError;

constexpr std::size_t codeLength = 12;

bool codeShaped(const std::string& code) {
    return code.size() == codeLength && code.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

std::string upperHex(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

Json storedJson(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    auto parsed = Json::parse(*text, nullptr, false);
    return parsed.is_discarded() ? Json(nullptr) : parsed;
}

Json textOrNull(const db::Record& row, std::string_view column) {
    const auto value = row.optionalText(column);
    return value ? Json(*value) : Json(nullptr);
}

Json numberOrNull(const db::Record& row, std::string_view column) {
    const auto value = row.number(column);
    return value ? Json(*value) : Json(nullptr);
}

// The snapshot of the stored prescription; the prescriber is the last writer who saved it.
Json storedSnapshot(ProcedureContext& context, const db::Record& rx, const std::string& rxId) {
    Json input{{"issuedOn", rx.text("issued_on").substr(0, 10)},
               {"formulas", storedJson(rx.optionalText("formulas"))},
               {"singleFormula", rx.flag("single_formula")},
               {"legacyFormula",
                {{"route", textOrNull(rx, "formula_route")},
                 {"vehicle", textOrNull(rx, "formula_vehicle")},
                 {"qsp", textOrNull(rx, "formula_qsp")},
                 {"dosage", textOrNull(rx, "formula_dosage")}}},
               {"pet", rx.text("pet")},
               {"species", rx.text("species")},
               {"vetName", textOrNull(rx, "vet_name")},
               {"vetCrmv", textOrNull(rx, "vet_crmv")}};
    if (!input["formulas"].is_array()) input["formulas"] = Json::array();
    Json items = Json::array();
    for (const auto& row : context.database.records(
             "SELECT name, quantity, unit, administration, formula, free_text FROM prescription_items"
             " WHERE prescription_id = ? ORDER BY position",
             {rxId})) {
        items.push_back({{"name", row.text("name")},
                         {"quantity", numberOrNull(row, "quantity")},
                         {"unit", textOrNull(row, "unit")},
                         {"administration", textOrNull(row, "administration")},
                         {"formula", numberOrNull(row, "formula")},
                         {"free_text", row.flag("free_text")}});
    }
    input["items"] = std::move(items);
    Json snapshot = engine::api::call("verificationSnapshot", input);
    if (engine::api::isError(snapshot)) {
        throw ApiError(http::Status::internal_server_error, "XX000", "A cópia conferível desta prescrição não pôde ser montada.");
    }
    return snapshot;
}

std::string newCode(db::Database& database) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::string code = upperHex(auth::hexEncode(auth::randomBytes(codeLength / 2)));
        if (database.records("SELECT 1 FROM rx_verifications WHERE code = ?", {code}).empty()) return code;
    }
    throw ApiError(http::Status::internal_server_error, "XX000", "Não foi possível gerar o código de conferência.");
}

// p_snapshot is accepted for the print page's sake and never read.
Answer publishVerification(ProcedureContext& context) {
    const auto rxId = context.args.uuid("p_rx");
    const auto rows = context.database.records(
        "SELECT r.clinic_id, r.issued_on, r.formulas, r.single_formula, r.formula_route, r.formula_vehicle,"
        " r.formula_qsp, r.formula_dosage, p.name AS pet, p.species AS species, v.full_name AS vet_name,"
        " v.crmv AS vet_crmv"
        " FROM prescriptions AS r JOIN patients AS p ON p.clinic_id = r.clinic_id AND p.id = r.patient_id"
        " LEFT JOIN profiles AS v ON v.user_id = r.prescribed_by WHERE r.id = ?",
        {rxId});
    // Another clinic's prescription reads as missing, so its existence is not revealed.
    if (rows.empty() || !memberOf(context, rows.front().text("clinic_id"))) {
        throw ApiError(http::Status::not_found, "P0002", "Prescrição não encontrada nesta clínica.");
    }
    const auto& rx = rows.front();
    const Json snapshot = storedSnapshot(context, rx, rxId);
    const auto existing = context.database.records(
        "SELECT code, snapshot FROM rx_verifications WHERE prescription_id = ?", {rxId});
    if (!existing.empty()) {
        const std::string code = existing.front().text("code");
        // An unchanged print keeps its publication time: the page shows when the content last changed.
        if (storedJson(existing.front().optionalText("snapshot")) != snapshot) {
            context.database.execute(
                "UPDATE rx_verifications SET snapshot = ?, verified_at = ?, published_by = ? WHERE code = ?",
                {snapshot.dump(), db::nowText(), context.caller.userId, code});
        }
        return Json(code);
    }
    const std::string code = newCode(context.database);
    context.database.execute(
        "INSERT INTO rx_verifications (code, clinic_id, prescription_id, snapshot, published_by, verified_at)"
        " VALUES (?, ?, ?, ?, ?, ?)",
        {code, rx.text("clinic_id"), rxId, snapshot.dump(), context.caller.userId, db::nowText()});
    return Json(code);
}

Answer verify(ProcedureContext& context, auth::RateLimiter& limiter) {
    if (!limiter.allow(context.peer)) {
        throw ApiError(http::Status::too_many_requests, "P0001", "rate limit: muitas conferências de receita");
    }
    // The shape is checked before anything is read: a malformed code never reaches a query.
    const std::string code = context.args.optionalText("p_code", 64).value_or("");
    if (!codeShaped(code)) return Json{{"status", "codigo_invalido"}};
    const auto rows = context.database.records(
        "SELECT v.code, v.snapshot, v.verified_at, c.name AS clinic_name, c.phone AS clinic_phone"
        " FROM rx_verifications AS v JOIN clinics AS c ON c.id = v.clinic_id WHERE v.code = ?",
        {code});
    if (rows.empty()) return Json{{"status", "nao_encontrado"}};
    const auto& row = rows.front();
    Json snapshot = storedJson(row.optionalText("snapshot"));
    const Json issuedOn = snapshot.is_object() && snapshot.contains("issuedOn") ? snapshot["issuedOn"] : Json(nullptr);
    return Json{{"status", "ok"},
                {"code", row.text("code")},
                {"issued_on", issuedOn},
                {"verified_at", row.text("verified_at")},
                {"rx", std::move(snapshot)},
                {"clinic_name", textOrNull(row, "clinic_name")},
                {"clinic_phone", textOrNull(row, "clinic_phone")}};
}

}  // namespace

void addVerificationProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings) {
    registry.add("rx_publish_verification", {publishVerification});
    // Anyone holding a printed code may check it: bounded per address, which also bounds guessing.
    auto limiter = std::make_shared<auth::RateLimiter>(120, settings.rateWindow);
    registry.add("rx_verify", {[limiter](ProcedureContext& context) { return verify(context, *limiter); }, true});
}

}  // namespace pradelo::server::procedures
