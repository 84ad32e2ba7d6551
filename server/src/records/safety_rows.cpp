/*
 * Guards the columns the safety checks depend on, after a write and from the stored rows rather
 * than the request. Patient codes are looked up one by one in their list tables, and article links
 * of nutra_alerts and nutra_caps are tested as text. Either check throws a bad-request error
 * shaped like a check violation at the first bad value.
 */
#include "records/safety_rows.hpp"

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

// A further coded column needs an entry here and a place in the SELECT of requireKnownCodes, which
// reads each column by the name given here.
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

// Both columns are checked whichever one the write changed, since the rows are read back whole for
// this purpose. A NULL column is skipped, an empty array passes.
void requireKnownCodes(rest::HookContext& context) {
    SqlText sql;
    sql << "SELECT r.nutra_conditions AS nutra_conditions, r.drugs AS drugs FROM patients AS r WHERE ";
    db::dialect::rowKeyIn(sql, "r", context.rowKeys);
    for (const auto& row : context.database.records(sql.text, sql.parameters)) {
        for (const auto& list : lists) {
            const auto text = row.optionalText(list.column);
            if (!text) continue;
            const auto codes = nlohmann::json::parse(*text, nullptr, false);
            if (!codes.is_array()) refuse(list);
            for (const auto& code : codes) {
                if (!code.is_string()) refuse(list);
                const auto found = context.database.records(
                    std::string("SELECT 1 AS known FROM ") + list.table + " WHERE code = ?", {code.get<std::string>()});
                if (found.empty()) refuse(list);
            }
        }
    }
}

// The link is shown to clinics as "ver artigo": only an https address may be stored.
void requireHttpsUrl(rest::HookContext& context) {
    SqlText sql;
    sql << "SELECT r.url AS url FROM " << context.table << " AS r WHERE ";
    db::dialect::rowKeyIn(sql, "r", context.rowKeys);
    for (const auto& row : context.database.records(sql.text, sql.parameters)) {
        const auto url = row.optionalText("url");
        // A rule may have no article: NULL and the empty string both pass.
        if (!url || url->empty()) continue;
        const bool https = url->rfind("https://", 0) == 0 && url->size() > 8 &&
                           url->find_first_of(" \t\r\n\"<>") == std::string::npos;
        if (!https) {
            throw http::ApiError(http::Status::bad_request, "23514",
                                 "new row for relation \"" + context.table + "\" violates check constraint \"" +
                                     context.table + "_url_check\"",
                                 "O link do artigo precisa começar com https://.");
        }
    }
}

}  // namespace

void addSafetyRowHooks(rest::WriteHooks& hooks) {
    hooks.add("patients", {.afterWrite = requireKnownCodes, .beforeUpdate = {}, .beforeDelete = {}});
    // A fixed pair of tables: the name in the SQL text never comes from a request.
    for (const char* table : {"nutra_alerts", "nutra_caps"}) {
        hooks.add(table, {.afterWrite = requireHttpsUrl, .beforeUpdate = {}, .beforeDelete = {}});
    }
}

}  // namespace pradelo::server::records
