/*
 * Adds one check after each write to menus: a single query counts the written rows that link to
 * another clinic's record, and any such row refuses the write with an error shaped like a database
 * check violation.
 */
#include "records/menu_rows.hpp"

#include <string>

#include "db/dialect.hpp"
#include "http/api_error.hpp"

namespace pradelo::server::records {

namespace {

using db::SqlText;

// A link left null matches no row in its subquery and passes. Pathologies and requirement profiles
// without a clinic_id also pass, but a source menu has no such exception and must carry the same
// clinic_id.
void requireOwnClinicLinks(rest::HookContext& context) {
    SqlText sql;
    sql << "SELECT count(*) AS foreign_links FROM menus AS r WHERE ";
    db::dialect::rowKeyIn(sql, "r", context.rowKeys);
    sql << " AND (EXISTS (SELECT 1 FROM menus AS s WHERE s.id = r.copied_from_menu_id AND s.clinic_id <> r.clinic_id)"
           " OR EXISTS (SELECT 1 FROM pathologies AS p WHERE p.id = r.pathology_id AND p.clinic_id IS NOT NULL AND p.clinic_id <> r.clinic_id)"
           " OR EXISTS (SELECT 1 FROM requirement_profiles AS q WHERE q.id = r.requirement_profile_id AND q.clinic_id IS NOT NULL"
           " AND q.clinic_id <> r.clinic_id))";
    const auto rows = context.database.records(sql.text, sql.parameters);
    if (rows.empty() || rows.front().integer("foreign_links").value_or(0) == 0) return;
    throw http::ApiError(http::Status::bad_request, "23514", "new row for relation \"menus\" violates check constraint \"menus_clinic_links_check\"",
                         "O cardápio só pode apontar para cardápios, patologias e tabelas da própria clínica.");
}

}  // namespace

void addMenuRowHooks(rest::WriteHooks& hooks) {
    hooks.add("menus", {.afterWrite = requireOwnClinicLinks, .beforeUpdate = {}, .beforeDelete = {}});
}

}  // namespace pradelo::server::records
