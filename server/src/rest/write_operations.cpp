#include "rest/write_operations.hpp"

#include <algorithm>

#include "db/clock.hpp"
#include "db/dialect.hpp"
#include "rest/column_values.hpp"
#include "rest/rest_error.hpp"
#include "rest/select_builder.hpp"

namespace pradelo::server::rest {

namespace {

// Exact, case-sensitive match; an empty list matches nothing.
bool listed(const std::vector<std::string>& columns, std::string_view column) {
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

// Who wrote a row first: set on insert and kept when an upsert replaces the row.
bool insertOnly(const Rule& rule, std::string_view column) {
    // Has two uses: serverMaintained drops the client's value, and the upsert in insertRows leaves
    // the column out of its SET list. An empty callerNameColumn means the table has no such
    // column.
    return column == "created_by" || listed(rule.callerColumns, column) || (!rule.callerNameColumn.empty() && column == rule.callerNameColumn);
}

// Kept by the server on every write; what a client sends for them is ignored.
bool serverMaintained(const Rule& rule, std::string_view column) {
    // Such columns are skipped without an error, so a client may send back a whole row as it read
    // it.
    return column == "updated_at" || column == "updated_by" || insertOnly(rule, column);
}

// Columns a request may not write even as "absent means null": a `columns=` list that names
// them leaves them as they are.
bool guardedColumn(const WriteContext& context, std::string_view column) {
    // Asked only for a listed column whose key is absent from the row. A key that is present goes
    // to requireClientColumn, which refuses it instead of leaving it out.
    const Rule& rule = context.table.rule;
    return listed(rule.serverColumns, column) || (column == rule.sharedColumn && !context.rights.platformOperator);
}

// Names from the body, from `columns=` and from the conflict target are looked up here, so an
// unknown one ends as a 400 before any SQL is built from it.
const Column& bodyColumn(const Table& table, const std::string& name) {
    if (const auto* column = table.column(name)) return *column;
    throw ApiError(http::Status::bad_request, "PGRST204",
                    "Could not find the '" + name + "' column of '" + table.name + "' in the schema cache");
}

// Columns the server alone fills are refused; a shared flag is the platform operators'.
void requireClientColumn(const WriteContext& context, const Column& column, const nlohmann::json& value, bool update) {
    const Rule& rule = context.table.rule;
    const bool serverOnly = listed(rule.serverColumns, column.name);
    // On insert, null and false pass because they share nothing, while true is refused. On update
    // even false is refused, since it could change a flag already set. The number 0 is not equal
    // to JSON false, so it counts as sharing.
    const bool sharing = column.name == rule.sharedColumn && !context.rights.platformOperator &&
                         (update || !(value.is_null() || value == false));
    if (!serverOnly && !sharing) return;
    throw ApiError(http::Status::forbidden, "42501",
                    "permission denied for column " + column.name + " of relation " + context.table.name,
                    "Esta coluna é preenchida pelo servidor ou pela equipe da plataforma.");
}

// The order in the list gives both the order of column names and that of bound values, so the two
// cannot drift apart. A column may stand in it only once.
struct Assignment {
    std::string column;
    db::Value value;
};

// Null for an anonymous caller and for one without a profile row. The lookup runs again for each
// inserted row of a table that has a name column.
db::Value callerName(const WriteContext& context) {
    if (!context.rights.caller.signedIn()) return nullptr;
    const auto rows = context.database.query("SELECT full_name FROM profiles WHERE user_id = ?", {context.rights.caller.userId});
    return rows.empty() ? db::Value(nullptr) : rows.front().front();
}

// Relies on the client's values for these columns having been skipped through serverMaintained;
// otherwise a column would be listed twice in the statement.
void addServerColumns(const WriteContext& context, bool insert, std::vector<Assignment>& assignments) {
    const Table& table = context.table;
    const CallerRights& rights = context.rights;
    const db::Value caller = rights.caller.signedIn() ? db::Value(rights.caller.userId) : db::Value(nullptr);
    if (table.hasColumn("updated_at")) assignments.push_back({"updated_at", db::nowText()});
    if (table.hasColumn("updated_by")) assignments.push_back({"updated_by", caller});
    if (insert && table.hasColumn("created_by")) assignments.push_back({"created_by", caller});
    if (insert) {
        for (const auto& column : table.rule.callerColumns) {
            if (table.hasColumn(column)) assignments.push_back({column, caller});
        }
        const auto nameColumn = table.rule.callerNameColumn;
        if (!nameColumn.empty() && table.hasColumn(nameColumn)) assignments.push_back({nameColumn, callerName(context)});
    }
    // An own row written without its owner belongs to the caller.
    const std::string& owner = table.rule.ownerColumn;
    // Looked up after the caller columns were added, so an owner column that is also one of them
    // is not added again. An owner sent as null counts as given and is left for requireWritable to
    // judge.
    const bool ownerGiven = std::any_of(assignments.begin(), assignments.end(), [&](const auto& a) { return a.column == owner; });
    if (insert && table.rule.kind == access::TableKind::ownRows && table.hasColumn(owner) && !ownerGiven) {
        assignments.push_back({owner, caller});
    }
}

// A base row inserted into a table with a review column starts pending (a food the editors
// register stays hidden from users until validated).
void markPendingBaseRow(const Table& table, std::vector<Assignment>& assignments) {
    const std::string& pending = table.rule.pendingColumn;
    if (pending.empty() || !table.hasColumn(pending)) return;
    const std::string clinic = table.clinicColumn();
    const auto given = std::find_if(assignments.begin(), assignments.end(), [&](const Assignment& a) { return a.column == clinic; });
    const bool base = given == assignments.end() || std::holds_alternative<std::nullptr_t>(given->value);
    if (base) assignments.push_back({pending, std::string("pendente")});
}

// Columns an upsert leaves as they are on the existing row: the review outcome, and the clinic
// of a row whose clinic is fixed.
bool keptOnConflict(const Table& table, std::string_view column) {
    return column == table.rule.pendingColumn || (table.rule.clinicFixed && column == table.clinicColumn());
}

// With `columns=` the list decides what is written and other keys of the row are ignored; without
// it the row's own keys decide.
std::vector<Assignment> rowAssignments(const WriteContext& context, const nlohmann::json& row, const InsertOptions& options) {
    if (!row.is_object()) {
        throw ApiError(http::Status::bad_request, "PGRST102", "Empty or invalid json", "Cada linha precisa ser um objeto JSON.");
    }
    const Table& table = context.table;
    std::vector<Assignment> assignments;
    if (context.query.columns) {
        for (const auto& name : *context.query.columns) {
            const Column& column = bodyColumn(table, name);
            if (serverMaintained(table.rule, column.name)) continue;
            const auto found = row.find(name);
            if (found != row.end()) requireClientColumn(context, column, *found, false);
            // For `columns=name,notes` and the row {"name":"A"}, notes is written as NULL; with
            // missingIsDefault it is left out of the statement and takes the column default. A
            // guarded column is left out in both cases.
            if (found == row.end() && (options.missingIsDefault || guardedColumn(context, column.name))) continue;
            assignments.push_back({column.name, found == row.end() ? db::Value(nullptr) : bodyValue(column, *found)});
        }
    } else {
        for (const auto& [name, value] : row.items()) {
            const Column& column = bodyColumn(table, name);
            if (serverMaintained(table.rule, column.name)) continue;
            requireClientColumn(context, column, value, false);
            assignments.push_back({column.name, bodyValue(column, value)});
        }
    }
    // A table keyed by a UUID `id` gets one when the client sends none.
    const auto* id = table.column("id");
    // Holds only when `id` is the whole primary key; a composite key that contains `id` gets no
    // generated value.
    if (table.primaryKey == std::vector<std::string>{"id"} && id && id->type == ColumnType::uuid) {
        const auto given = std::find_if(assignments.begin(), assignments.end(), [](const auto& a) { return a.column == "id"; });
        // An explicit null is overwritten in place, because appending a second `id` would list the
        // column twice.
        if (given == assignments.end()) assignments.push_back({"id", newUuid()});
        else if (std::holds_alternative<std::nullptr_t>(given->value)) given->value = newUuid();
    }
    // Must come after the client's columns, as the owner default depends on whether the list
    // already holds an owner.
    addServerColumns(context, true, assignments);
    return assignments;
}

// Falls back to the primary key when the request names no conflict columns, and fails when the
// table has none either.
std::vector<std::string> conflictTarget(const WriteContext& context) {
    const auto& names = context.query.onConflict.empty() ? context.table.primaryKey : context.query.onConflict;
    std::vector<std::string> target;
    for (const auto& name : names) target.push_back(bodyColumn(context.table, name).name);
    if (target.empty()) {
        throw ApiError(http::Status::bad_request, "42P10",
                        "there is no unique or exclusion constraint matching the on_conflict columns");
    }
    return target;
}

// Collects the keys a statement returned. A row that met DO NOTHING, or whose merge condition
// failed, returns nothing, so the result can be shorter than the list sent.
std::vector<std::int64_t> run(db::Database& database, const SqlText& sql) {
    std::vector<std::int64_t> rowKeys;
    for (const auto& row : database.query(sql.text, sql.parameters)) {
        if (const auto* key = std::get_if<std::int64_t>(&row.front())) rowKeys.push_back(*key);
    }
    return rowKeys;
}

}  // namespace

// Both refusals carry 42501; the status is 401 without a sign-in and 403 with one. It does not
// return, so a caller needs no return after it.
[[noreturn]] void refuseWrite(const Table& table, const CallerRights& rights) {
    // Anonymous callers have no grant at all; signed-in ones meet the row rules, and the
    // client tells these two apart in what it shows.
    if (!rights.caller.signedIn()) {
        throw ApiError(http::Status::unauthorized, "42501", "permission denied for table " + table.name);
    }
    throw ApiError(http::Status::forbidden, "42501",
                    "new row violates row-level security policy for table \"" + table.name + "\"");
}

std::vector<std::int64_t> insertRows(const WriteContext& context, const nlohmann::json& body, const InsertOptions& options) {
    const Table& table = context.table;
    const auto writable = accessCondition(context.registry, table, SelectBuilder::rootAlias, Operation::write, context.rights);
    if (writable.text == "(0)") refuseWrite(table, context.rights);
    std::vector<std::string> target;
    if (options.resolution != Resolution::none) target = conflictTarget(context);

    const auto rows = body.is_array() ? body : nlohmann::json::array({body});
    std::vector<std::int64_t> rowids;
    for (const auto& row : rows) {
        auto assignments = rowAssignments(context, row, options);
        markPendingBaseRow(table, assignments);
        SqlText sql;
        sql << "INSERT INTO " << quotedName(table.name) << " AS " << SelectBuilder::rootAlias;
        if (assignments.empty()) {
            sql << " DEFAULT VALUES";
        } else {
            sql << " (";
            for (std::size_t i = 0; i < assignments.size(); ++i) sql << (i ? ", " : "") << quotedName(assignments[i].column);
            sql << ") VALUES (";
            for (std::size_t i = 0; i < assignments.size(); ++i) {
                if (i) sql << ", ";
                sql.bind(assignments[i].value);
            }
            sql << ")";
        }
        if (options.resolution != Resolution::none) {
            sql << " ON CONFLICT (";
            for (std::size_t i = 0; i < target.size(); ++i) sql << (i ? ", " : "") << quotedName(target[i]);
            sql << ")";
            std::string replaced;
            for (const auto& assignment : assignments) {
                if (insertOnly(table.rule, assignment.column) || keptOnConflict(table, assignment.column)) continue;
                const std::string name = quotedName(assignment.column);
                const std::string value = assignment.column == "updated_at"
                                              ? db::dialect::nextStamp(qualified(SelectBuilder::rootAlias, "updated_at"), "excluded." + name)
                                              : "excluded." + name;
                replaced += (replaced.empty() ? "" : ", ") + name + " = " + value;
            }
            if (options.resolution == Resolution::ignoreDuplicates || replaced.empty()) {
                sql << " DO NOTHING";
            } else {
                // The existing row is replaced only where the caller may write it.
                sql << " DO UPDATE SET " << replaced << " WHERE " << writable;
            }
        }
        sql << db::dialect::returningRowKey();
        const auto written = run(context.database, sql);
        rowids.insert(rowids.end(), written.begin(), written.end());
    }
    requireWritable(context, rowids);
    return rowids;
}

void updateRows(const WriteContext& context, const std::vector<std::int64_t>& rowids, const nlohmann::json& body) {
    if (!body.is_object()) {
        throw ApiError(http::Status::bad_request, "PGRST102", "Empty or invalid json", "Envie um objeto JSON com as colunas a alterar.");
    }
    const Table& table = context.table;
    std::vector<Assignment> assignments;
    for (const auto& [name, value] : body.items()) {
        const Column& column = bodyColumn(table, name);
        if (serverMaintained(table.rule, column.name)) continue;
        requireClientColumn(context, column, value, true);
        if (table.rule.clinicFixed && column.name == table.clinicColumn()) {
            throw ApiError(http::Status::forbidden, "42501",
                           "permission denied for column " + column.name + " of relation " + table.name,
                           "A clínica de um registro não muda depois de gravado.");
        }
        assignments.push_back({column.name, bodyValue(column, value)});
    }
    if (assignments.empty() || rowids.empty()) return;
    addServerColumns(context, false, assignments);
    SqlText sql;
    sql << "UPDATE " << quotedName(table.name) << " SET ";
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        const std::string name = quotedName(assignments[i].column);
        sql << (i ? ", " : "") << name << " = ";
        // The row's stamp moves forward even when two writes fall in the same millisecond.
        if (assignments[i].column == "updated_at") db::dialect::nextStamp(sql, name, assignments[i].value);
        else sql.bind(assignments[i].value);
    }
    sql << " WHERE ";
    db::dialect::rowKeyIn(sql, {}, rowids);
    context.database.execute(sql.text, sql.parameters);
    requireWritable(context, rowids);
}

// Makes no access check, and none could follow once the rows are gone: the keys passed in must
// already be ones the caller may delete.
void deleteRows(const WriteContext& context, const std::vector<std::int64_t>& rowids) {
    if (rowids.empty()) return;
    SqlText sql;
    sql << "DELETE FROM " << quotedName(context.table.name) << " WHERE ";
    db::dialect::rowKeyIn(sql, {}, rowids);
    context.database.execute(sql.text, sql.parameters);
}

void requireWritable(const WriteContext& context, const std::vector<std::int64_t>& rowids) {
    if (rowids.empty()) return;
    const char* alias = SelectBuilder::rootAlias;
    SqlText sql;
    sql << "SELECT count(*) FROM " << quotedName(context.table.name) << " AS " << alias << " WHERE ";
    db::dialect::rowKeyIn(sql, alias, rowids);
    sql << " AND NOT COALESCE(" << accessCondition(context.registry, context.table, alias, Operation::write, context.rights)
        << ", " << db::dialect::truth(false) << ")";
    const auto rows = context.database.query(sql.text, sql.parameters);
    if (!rows.empty() && rows.front().front() != db::Value(std::int64_t{0})) refuseWrite(context.table, context.rights);
}

}  // namespace pradelo::server::rest
