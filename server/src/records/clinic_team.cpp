/*
 * Registers write hooks that enforce the team rules with counting queries. Each check builds SQL
 * that selects, among the rows in context.rowKeys, the ones that break its rule, and countOf reads
 * the total from the column aliased found. A total above zero becomes an ApiError with the message
 * for the user. The member checks run on rows as they stand after a write, while the deletion
 * check runs before the rows go.
 */
#include "records/clinic_team.hpp"

#include "db/dialect.hpp"
#include "http/api_error.hpp"

namespace pradelo::server::records {

namespace {

using db::SqlText;
using http::ApiError;

constexpr const char* lastAdminMessage = "A clínica precisa de pelo menos um administrador.";

// The query must alias its count as found; no row or a null count reads as 0, which the checks
// take as no violation.
std::int64_t countOf(rest::HookContext& context, const SqlText& sql) {
    const auto rows = context.database.records(sql.text, sql.parameters);
    return rows.empty() ? 0 : rows.front().integer("found").value_or(0);
}

// Any written membership row of the caller trips this, whichever column changed, because the query
// does not compare the old and new role.
void refuseOwnRoleChange(rest::HookContext& context) {
    SqlText sql;
    sql << "SELECT count(*) AS found FROM clinic_members AS r WHERE ";
    db::dialect::rowKeyIn(sql, "r", context.rowKeys);
    sql << " AND r.user_id = ";
    sql.bind(context.caller.userId);
    if (countOf(context, sql) > 0) throw ApiError(http::Status::forbidden, "42501", "Você não pode mudar o seu próprio papel.");
}

// Clinics of the written (or about to be deleted) rows left without any admin. For a delete
// the rows still exist, so they are left out of the count.
void requireAdminLeft(rest::HookContext& context, bool deleting) {
    SqlText sql;
    sql << "SELECT count(*) AS found FROM (SELECT DISTINCT r.clinic_id FROM clinic_members AS r WHERE ";
    db::dialect::rowKeyIn(sql, "r", context.rowKeys);
    sql << ") AS touched WHERE NOT EXISTS (SELECT 1 FROM clinic_members AS a WHERE a.clinic_id = touched.clinic_id AND a.role = 'admin'";
    // For example, deleting admin X while Y is also an admin passes, since Y still satisfies the
    // subquery; deleting both in one request excludes both and is refused.
    if (deleting) {
        sql << " AND NOT (";
        db::dialect::rowKeyIn(sql, "a", context.rowKeys);
        sql << ")";
    }
    sql << ")";
    if (countOf(context, sql) > 0) throw ApiError(http::Status::bad_request, "P0001", lastAdminMessage);
}

void refuseOwnAddress(rest::HookContext& context) {
    SqlText sql;
    sql << "SELECT count(*) AS found FROM clinic_invites AS r JOIN auth_users AS u ON u.id = ";
    sql.bind(context.caller.userId);
    sql << " WHERE ";
    db::dialect::rowKeyIn(sql, "r", context.rowKeys);
    sql << " AND lower(r.email) = lower(u.email)";
    if (countOf(context, sql) > 0) throw ApiError(http::Status::bad_request, "P0001", "Esse é o seu próprio e-mail.");
}

}  // namespace

void addClinicTeamHooks(rest::WriteHooks& hooks) {
    hooks.add("clinic_members", {.afterWrite =
                                     [](rest::HookContext& context) {
                                         // Runs first, so a sole admin who demotes themselves is
                                         // told that the clinic needs an admin, not that their own
                                         // role is off limits.
                                         requireAdminLeft(context, false);
                                         refuseOwnRoleChange(context);
                                     },
                                 .beforeUpdate = {},
                                 .beforeDelete = [](rest::HookContext& context) { requireAdminLeft(context, true); }});
    hooks.add("clinic_invites", {.afterWrite = refuseOwnAddress, .beforeUpdate = {}, .beforeDelete = {}});
}

}  // namespace pradelo::server::records
