/*
 * Checks the condition and drug codes stored on a patient after each write, by reading the written
 * rows back and looking each code up in its list table. One loop serves both columns, driven by
 * the entries of lists, and the first unknown code ends it with a bad-request error in the form of
 * a check violation.
 */
#include "records/patient_safety_codes.hpp"

#include <string>

#include "db/dialect.hpp"
#include "http/api_error.hpp"

namespace pradelo::server::records {

namespace {

using db::SqlText;

struct CodeList {
    const char* column;
    const char* table;
    const char* constraint;
    const char* message;
};

constexpr CodeList lists[] = {
    {"nutra_conditions", "nutra_conditions", "patients_nutra_conditions_known_check",
     "Condição do paciente fora da lista de condições."},
    {"drugs", "nutra_drugs", "patients_drugs_known_check", "Fármaco fora da lista de fármacos."},
};

[[noreturn]] void refuse(const CodeList& list) {
    throw http::ApiError(http::Status::bad_request, "23514",
                         std::string("new row for relation \"patients\" violates check constraint \"") + list.constraint + "\"",
                         list.message);
}

void requireKnownCodes(rest::HookContext& context) {
    SqlText sql;
    sql << "SELECT r.nutra_conditions AS nutra_conditions, r.drugs AS drugs FROM patients AS r WHERE ";
    db::dialect::rowKeyIn(sql, "r", context.rowKeys);
    for (const auto& row : context.database.records(sql.text, sql.parameters)) {
        for (const auto& list : lists) {
            const auto text = row.optionalText(list.column);
            if (!text) continue;
            const auto codes = nlohmann::json::parse(*text, nullptr, false);
            // Parsing runs without exceptions, so malformed text gives a discarded value that is
            // not an array and is refused here; an empty array passes.
            if (!codes.is_array()) refuse(list);
            for (const auto& code : codes) {
                if (!code.is_string()) refuse(list);
                // A placeholder cannot stand for a table name, so that part comes from the
                // constant list, while the code itself is bound.
                const auto found = context.database.records(
                    std::string("SELECT 1 AS known FROM ") + list.table + " WHERE code = ?", {code.get<std::string>()});
                if (found.empty()) refuse(list);
            }
        }
    }
}

}  // namespace

void addPatientSafetyCodeHooks(rest::WriteHooks& hooks) {
    hooks.add("patients", {.afterWrite = requireKnownCodes, .beforeUpdate = {}, .beforeDelete = {}});
}

}  // namespace pradelo::server::records
