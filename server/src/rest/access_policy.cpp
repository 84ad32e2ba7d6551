/*
 * Turns a caller's roles and clinic memberships into a SQL condition that decides which rows of a
 * table an operation may reach. CallerRights::load collects the facts once, from a cache if one is
 * given, and accessCondition then follows the table's rule, climbing through parent tables where
 * rows have no owner of their own. The result is SQL text with its bound values, so the database
 * does the filtering. When the owner, clinic or parent column a rule depends on is absent, the
 * condition is simply false.
 */
#include "rest/access_policy.hpp"
#include "db/dialect.hpp"

#include <nlohmann/json.hpp>

namespace pradelo::server::rest {

namespace {

using access::TableKind;

// Child tables may hang from child tables; deeper chains mean a broken rule list.
constexpr int maxParentDepth = 4;

SqlText constant(bool allowed) { return SqlText{std::string(db::dialect::truth(allowed)), {}}; }

// The lists are JSON text made by dump(), where an empty array is exactly "[]". That case gives a
// plain false instead of a search through nothing.
SqlText inList(const std::string& alias, const std::string& column, const std::string& jsonList) {
    if (jsonList == "[]") return constant(false);
    SqlText sql;
    db::dialect::inJsonList(sql, qualified(alias, column), jsonList);
    return sql;
}

// A role table absent from the registry means nobody holds that role, and no query is sent.
bool hasRows(db::Database& database, const SchemaRegistry& registry, const char* table, const std::string& userId) {
    if (!registry.anyTable(table)) return false;
    const std::string sql = std::string("SELECT 1 FROM ") + quotedName(table) + " WHERE user_id = ? LIMIT 1";
    return !database.query(sql, {userId}).empty();
}

SqlText conditionAt(const SchemaRegistry& registry, const Table& table, const std::string& alias, Operation operation,
                    const CallerRights& rights, int depth);

SqlText parentExists(const Table& parent, const std::string& parentAlias,
                     const std::string& alias, std::string_view column, const SqlText& condition) {
    SqlText sql;
    sql << "EXISTS (SELECT 1 FROM " << quotedName(parent.name) << " AS " << parentAlias << " WHERE "
        << qualified(parentAlias, "id") << " = " << qualified(alias, column) << " AND (" << condition << "))";
    return sql;
}

// Both ends readable; for a write also the first end managed (its clinic's writer, or for a base
// row a food editor or content reviewer) or the second end owned by a clinic the caller writes for.
// A clinic's link to a base row is thus seen only where its own row is seen.
SqlText linkCondition(const SchemaRegistry& registry, const Table& table, const std::string& alias, Operation operation,
                      const CallerRights& rights, int depth) {
    const Rule& rule = table.rule;
    const auto* first = registry.anyTable(rule.parentTable);
    const auto* second = registry.anyTable(rule.otherParentTable);
    if (!first || !second || depth >= maxParentDepth || !table.hasColumn(rule.parentColumn) ||
        !table.hasColumn(rule.otherParentColumn) || !rights.caller.signedIn())
        return constant(false);
    // Aliases grow with each level: r leads to rp and rq, and a parent of rp becomes rpp. Nested
    // subqueries can then name the outer row without a clash; the write checks below add a w for
    // the same reason.
    const std::string firstAlias = alias + "p", secondAlias = alias + "q";
    SqlText sql;
    sql << parentExists(*first, firstAlias, alias, rule.parentColumn,
                        conditionAt(registry, *first, firstAlias, Operation::read, rights, depth + 1))
        << " AND "
        << parentExists(*second, secondAlias, alias, rule.otherParentColumn,
                        conditionAt(registry, *second, secondAlias, Operation::read, rights, depth + 1));
    if (operation != Operation::write) return sql;
    const std::string firstClinic = first->clinicColumn(), secondClinic = second->clinicColumn();
    // Writing needs a clinic column at both ends, since the question of who manages an end is
    // answered through it.
    if (firstClinic.empty() || secondClinic.empty()) return constant(false);
    SqlText managed;
    // A base row has NULL as its clinic, which no IN list matches, so editors and reviewers need
    // this separate test. Someone who just writes for clinic A can still link a base row to a row
    // of A, through the second end.
    if (rights.foodEditor || rights.contentReviewer) managed << qualified(firstAlias + "w", firstClinic) << " IS NULL OR ";
    managed << inList(firstAlias + "w", firstClinic, rights.writerClinics);
    const SqlText owned = inList(secondAlias + "w", secondClinic, rights.writerClinics);
    sql << " AND ("
        << parentExists(*first, firstAlias + "w", alias, rule.parentColumn, managed) << " OR "
        << parentExists(*second, secondAlias + "w", alias, rule.otherParentColumn, owned) << ")";
    return sql;
}

SqlText conditionAt(const SchemaRegistry& registry, const Table& table, const std::string& alias, Operation operation,
                    const CallerRights& rights, int depth) {
    const bool signedIn = rights.caller.signedIn();
    const bool write = operation == Operation::write;
    const Rule& rule = table.rule;
    // This also reaches child tables: their writes ask for write access to the parent, so a parent
    // written by procedures alone closes its children to direct writes too.
    if (write && rule.procedureWrites) return constant(false);
    switch (rule.kind) {
        case TableKind::publicRead: return constant(!write || rights.platformOperator);
        case TableKind::signedInRead: {
            if (write || !signedIn) return constant(write ? rights.platformOperator : false);
            // Content reviewers see all rows, as does everyone signed in when the rule names no
            // usable review column. Otherwise just rows marked 'publicado' are visible.
            if (rule.reviewedColumn.empty() || !table.hasColumn(rule.reviewedColumn) || rights.contentReviewer) return constant(true);
            SqlText sql;
            sql << qualified(alias, rule.reviewedColumn) << " = 'publicado'";
            return sql;
        }
        case TableKind::procedureOnly: return constant(false);
        case TableKind::ownRows: {
            if (!signedIn || rule.ownerColumn.empty() || !table.hasColumn(rule.ownerColumn)) return constant(false);
            SqlText sql;
            sql << qualified(alias, rule.ownerColumn) << " = ";
            sql.bind(rights.caller.userId);
            // Clinic mates widen reading alone. The subquery finds the users who share at least
            // one clinic with the caller.
            if (!write && rule.clinicMatesRead && rights.memberClinics != "[]") {
                sql << " OR " << qualified(alias, rule.ownerColumn) << " IN (SELECT user_id FROM clinic_members WHERE ";
                db::dialect::inJsonList(sql, "clinic_id", rights.memberClinics);
                sql << ")";
            }
            return sql;
        }
        case TableKind::childRows: {
            const auto* parent = registry.anyTable(rule.parentTable);
            // Depth starts at 0 and grows by one per parent, so a chain can climb four times
            // before the answer is false. The limit also ends a cycle in the rules.
            if (!parent || depth >= maxParentDepth || !table.hasColumn(rule.parentColumn)) return constant(false);
            const std::string parentAlias = alias + "p";
            SqlText sql;
            // The parent is asked for the same operation, so changing a child row takes write
            // access to its parent, not merely sight of it.
            sql << "EXISTS (SELECT 1 FROM " << quotedName(parent->name) << " AS " << parentAlias << " WHERE "
                << qualified(parentAlias, "id") << " = " << qualified(alias, rule.parentColumn) << " AND ("
                << conditionAt(registry, *parent, parentAlias, operation, rights, depth + 1) << "))";
            return sql;
        }
        case TableKind::linkRows: return linkCondition(registry, table, alias, operation, rights, depth);
        case TableKind::clinicRows:
        case TableKind::clinicAdminRows:
        case TableKind::clinicOrBaseRows: break;
    }
    // The three clinic kinds share the rest of the method, differing in base rows and in which
    // list of clinics may write.
    const std::string column = table.clinicColumn();
    if (!signedIn || column.empty()) return constant(false);
    if (!write) {
        if (rule.foodEditorsRead && rights.foodEditor) return constant(true);
        SqlText sql;
        if (rule.kind == TableKind::clinicOrBaseRows) {
            // The pending filter sits inside the parentheses with IS NULL, so it hides pending
            // base rows from all but food editors while a clinic's own pending rows stay visible
            // to its members.
            const bool pendingHidden = !rule.pendingColumn.empty() && table.hasColumn(rule.pendingColumn) && !rights.foodEditor;
            sql << "(" << qualified(alias, column) << " IS NULL";
            if (pendingHidden) sql << " AND " << qualified(alias, rule.pendingColumn) << " <> 'pendente'";
            sql << ") OR ";
        }
        // A shared row is readable by any signed-in caller, whatever its clinic; IS TRUE counts a
        // NULL flag as not shared.
        if (!rule.sharedColumn.empty() && table.hasColumn(rule.sharedColumn)) {
            sql << qualified(alias, rule.sharedColumn) << " IS TRUE OR ";
        }
        return sql << inList(alias, column, rights.memberClinics);
    }
    // Platform operators publish shared rows (and so write them) in every clinic.
    if (!rule.sharedColumn.empty() && rights.platformOperator) return constant(true);
    const bool adminOnly = rule.kind == TableKind::clinicAdminRows;
    const SqlText members = inList(alias, column, adminOnly ? rights.adminClinics : rights.writerClinics);
    // The conditional covers the whole OR: with the flag set just food editors count, without it
    // content reviewers do as well.
    const bool baseWriter = rule.baseWritesFoodEditorsOnly ? rights.foodEditor : rights.foodEditor || rights.contentReviewer;
    if (rule.kind != TableKind::clinicOrBaseRows || !baseWriter) return members;
    SqlText sql;
    sql << qualified(alias, column) << " IS NULL OR " << members;
    return sql;
}

}  // namespace

static RightsFacts readRightsFacts(db::Database& database, const SchemaRegistry& registry, const auth::Caller& caller,
                            const SecondFactorCheck& hasSecondFactor) {
    RightsFacts facts;
    if (registry.anyTable("clinic_members")) {
        nlohmann::json members = nlohmann::json::array();
        nlohmann::json writers = nlohmann::json::array();
        nlohmann::json admins = nlohmann::json::array();
        for (const auto& row : database.query("SELECT clinic_id, role FROM clinic_members WHERE user_id = ?", {caller.userId})) {
            const auto* clinic = std::get_if<std::string>(&row[0]);
            const auto* role = std::get_if<std::string>(&row[1]);
            if (!clinic || !role) continue;
            members.push_back(*clinic);
            // The lists nest: an admin's clinic enters all three, a veterinario's enters members
            // and writers, and other roles give membership alone.
            if (*role == "admin" || *role == "veterinario") writers.push_back(*clinic);
            if (*role == "admin") admins.push_back(*clinic);
        }
        facts.memberClinics = members.dump();
        facts.writerClinics = writers.dump();
        facts.adminClinics = admins.dump();
    }
    facts.foodEditor = hasRows(database, registry, "food_editors", caller.userId);
    facts.contentReviewer = hasRows(database, registry, "content_reviewers", caller.userId);
    facts.platformAdmin = hasRows(database, registry, "platform_admins", caller.userId);
    // The second-factor check runs for platform admins only, and short-circuits when no check was
    // supplied.
    facts.secondFactorEnrolled = facts.platformAdmin && hasSecondFactor && hasSecondFactor(caller);
    return facts;
}

// Cached facts are keyed by user id, so they must hold nothing that belongs to a single session. A
// caller who is not signed in gets default rights without a query or a cache entry.
CallerRights CallerRights::load(db::Database& database, const SchemaRegistry& registry, const auth::Caller& caller,
                                const SecondFactorCheck& hasSecondFactor, RightsCache* cache) {
    CallerRights rights;
    rights.caller = caller;
    if (!caller.signedIn()) return rights;
    const auto read = [&] { return std::optional(readRightsFacts(database, registry, caller, hasSecondFactor)); };
    const RightsFacts facts = cache ? *cache->find(caller.userId, read) : *read();
    rights.memberClinics = facts.memberClinics;
    rights.writerClinics = facts.writerClinics;
    rights.adminClinics = facts.adminClinics;
    rights.foodEditor = facts.foodEditor;
    rights.contentReviewer = facts.contentReviewer;
    // Whether this session passed the second factor is read from the caller, outside the cache. An
    // admin with a factor enrolled is an operator only in a session that used it; one with none
    // enrolled is an operator directly.
    rights.platformOperator = facts.platformAdmin && (!facts.secondFactorEnrolled || caller.secondFactor());
    return rights;
}

SqlText accessCondition(const SchemaRegistry& registry, const Table& table, const std::string& alias,
                        Operation operation, const CallerRights& rights) {
    // The conditions may contain a bare OR at the top level; the outer parentheses keep it
    // together when the result is joined to other conditions with AND.
    SqlText sql;
    sql << "(" << conditionAt(registry, table, alias, operation, rights, 0) << ")";
    return sql;
}

}  // namespace pradelo::server::rest
