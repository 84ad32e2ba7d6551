/*
 * Assembles the SQL that reads, counts and picks out rows for one parsed request, with each row
 * rendered as JSON inside the database. A caller takes a condition from requestCondition or
 * rowKeyCondition and passes it to rowsJson, count or rowKeys. rowsJson goes through objectJson,
 * which calls embedJson for embeds, and that calls objectJson again one level down. One builder
 * shares an alias counter and a set of used scopes across its statements; requireKnownScopes reads
 * that set, so it belongs after the statements are built.
 */
#include "rest/select_builder.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "db/dialect.hpp"
#include "rest/filter_sql.hpp"
#include "rest/rest_error.hpp"

namespace pradelo::server::rest {

namespace {

namespace dialect = db::dialect;

// A cast decides the form before the column type does, so a numeric column cast to text comes out
// quoted.
std::string columnJson(const std::string& alias, const Column& column, CastType cast) {
    const std::string value = qualified(alias, column.name);
    switch (cast) {
        case CastType::text: return dialect::jsonQuoted(dialect::asText(value));
        case CastType::integer: return dialect::jsonNumber(dialect::asInteger(value));
        case CastType::numeric: return dialect::jsonNumber(dialect::asReal(value));
        case CastType::none: break;
    }
    if (column.type == ColumnType::boolean) {
        // NULL is tested first because a NULL condition in CASE would fall through to ELSE and
        // read as false.
        return "CASE WHEN " + value + " IS NULL THEN 'null' WHEN " + value + " THEN 'true' ELSE 'false' END";
    }
    if (column.type == ColumnType::json) return dialect::jsonStored(value);
    if (column.type == ColumnType::numeric || column.type == ColumnType::integer) return dialect::jsonNumber(value);
    return dialect::jsonQuoted(value);
}

// Rows of one embedded list, as at the top level: nested lists multiply, and without a cap a
// short select could ask for millions of rows.
constexpr std::int64_t maxEmbeddedRows = 1000;

// `[` rows `]` over a subquery whose column `j` holds each row's JSON.
std::string arrayOpen() { return "(SELECT " + dialect::jsonArrayOfRows("j") + " FROM (SELECT "; }

// SQLite accepts OFFSET only after a LIMIT, so an offset of 20 without a limit binds noLimit()
// before it.
void appendPaging(SqlText& sql, const Paging& paging) {
    if (!paging.limit && paging.offset == 0) return;
    sql << " LIMIT ";
    sql.bind(paging.limit.value_or(dialect::noLimit())) << " OFFSET ";
    sql.bind(paging.offset);
}

}  // namespace

SelectBuilder::SelectBuilder(const SchemaRegistry& registry, const CallerRights& rights, const Query& query)
    : registry_(registry), rights_(rights), query_(query) {}

// Looking a scope up also marks its path as used, which is what requireKnownScopes later checks.
const Scope* SelectBuilder::scope(const std::string& path) {
    const auto found = query_.scopes.find(path);
    if (found == query_.scopes.end()) return nullptr;
    usedScopes_.insert(path);
    return &found->second;
}

void SelectBuilder::requireKnownScopes() const {
    for (const auto& [path, unused] : query_.scopes) {
        // The empty path is the main table and needs no embed. Before any statement is built the
        // used set is empty, and every other scope would be rejected.
        if (path.empty() || usedScopes_.contains(path)) continue;
        throw ApiError(http::Status::bad_request, "PGRST108",
                        "'" + path + "' is not an embedded resource in this request",
                        {}, "Verify that '" + path + "' is included in the 'select' query parameter.");
    }
}

// Needs exactly one relation: none answers PGRST200, several answer PGRST201. It marks no scope as
// used and gives the same path each time, so filters and JSON built in separate calls agree on the
// embed.
SelectBuilder::Embed SelectBuilder::resolve(const Table& parent, const SelectItem& item,
                                            const std::string& parentPath) const {
    const auto found = registry_.relations(parent, item.name, item.hint);
    if (found.empty()) {
        throw ApiError(http::Status::bad_request, "PGRST200",
                        "Could not find a relationship between '" + parent.name + "' and '" + item.name +
                            "' in the schema cache",
                        "Searched for a foreign key relationship between '" + parent.name + "' and '" + item.name +
                            (item.hint.empty() ? "" : "' using the hint '" + item.hint) + "' in the schema 'public'.");
    }
    if (found.size() > 1) {
        std::string hints;
        for (const auto& relation : found) {
            hints += (hints.empty() ? "'" : ", '") + item.name + "!" + relation.foreignKeyName + "'";
        }
        throw ApiError(http::Status::multiple_choices, "PGRST201",
                        "Could not embed because more than one relationship was found for '" + parent.name +
                            "' and '" + item.name + "'",
                        {}, "Try changing '" + item.name + "' to one of the following: " + hints +
                                ". Find the desired relationship in the 'details' key.");
    }
    // Filters name an embed by its alias, or by its relation name.
    const auto full = [&](const std::string& key) { return parentPath.empty() ? key : parentPath + "." + key; };
    // With doctor:staff(name) and a filter on staff.name, no scope is called doctor, so the path
    // becomes staff; below an embed visits it would be visits.staff. If both scopes exist, the
    // alias wins.
    std::string path = full(item.outputName());
    if (!query_.scopes.contains(path) && query_.scopes.contains(full(item.name))) path = full(item.name);
    return Embed{found.front(), path};
}

SqlText SelectBuilder::scopeFilters(const Table& table, const std::string& alias, const std::string& path) {
    SqlText sql;
    if (const auto* found = scope(path)) {
        for (const auto& filter : found->filters) sql << " AND " << filterCondition(table, alias, filter);
    }
    return sql;
}

std::string SelectBuilder::orderClause(const Table& table, const std::string& alias, const std::string& path) {
    const auto* found = scope(path);
    if (!found || found->order.empty()) return {};
    std::string sql = " ORDER BY ";
    for (std::size_t i = 0; i < found->order.size(); ++i) {
        const auto& term = found->order[i];
        const Column& column = requireColumn(table, term.column);
        if (i > 0) sql += ", ";
        sql += qualified(alias, column.name);
        // Names sort as people expect, not by byte value.
        if (column.type == ColumnType::text) sql += dialect::textOrder();
        sql += term.descending ? " DESC" : " ASC";
        // Unless the request says otherwise, nulls come last ascending and first descending, as in
        // PostgreSQL; SQLite's own default is the reverse.
        sql += term.nullsFirst.value_or(term.descending) ? " NULLS FIRST" : " NULLS LAST";
    }
    return sql;
}

SqlText SelectBuilder::innerEmbeds(const Table& table, const std::string& alias, const std::vector<SelectItem>& items,
                                   const std::string& path) {
    SqlText sql;
    for (const auto& item : items) {
        // A plain embed is skipped with its children: an inner embed nested in it narrows the
        // embedded rows, not these.
        if (item.kind != SelectItem::Kind::embed || !item.inner) continue;
        const Embed embed = resolve(table, item, path);
        // A fresh alias keeps the subquery's columns apart from the parent's, even when a table
        // embeds itself.
        const std::string childAlias = nextAlias();
        sql << " AND EXISTS (SELECT 1 FROM " << quotedName(embed.relation.target->name) << " AS " << childAlias << " WHERE "
            << embedCondition(alias, embed, item, childAlias) << ")";
    }
    return sql;
}

SqlText SelectBuilder::embedCondition(const std::string& parentAlias, const Embed& embed, const SelectItem& item,
                                      const std::string& childAlias) {
    const Table& child = *embed.relation.target;
    SqlText sql;
    for (std::size_t i = 0; i < embed.relation.sourceColumns.size(); ++i) {
        if (i > 0) sql << " AND ";
        sql << qualified(childAlias, embed.relation.targetColumns[i]) << " = "
            << qualified(parentAlias, embed.relation.sourceColumns[i]);
    }
    // Read access is checked at each level, whatever the outer operation, so a row the caller may
    // not read neither shows up in an embed nor satisfies an inner one.
    sql << " AND " << accessCondition(registry_, child, childAlias, Operation::read, rights_);
    sql << scopeFilters(child, childAlias, embed.path);
    sql << innerEmbeds(child, childAlias, item.children, embed.path);
    return sql;
}

SqlText SelectBuilder::embedJson(const Table& parent, const std::string& parentAlias, const SelectItem& item,
                                 const std::string& parentPath) {
    const Embed embed = resolve(parent, item, parentPath);
    const Table& child = *embed.relation.target;
    const std::string childAlias = nextAlias();
    SqlText sql;
    if (!embed.relation.toMany) {
        // A subquery without rows yields NULL, and joining NULL with || would turn the whole
        // parent object into NULL; COALESCE puts the JSON word null in its place.
        sql << "COALESCE((SELECT " << objectJson(child, childAlias, item.children, embed.path) << " FROM "
            << quotedName(child.name) << " AS " << childAlias << " WHERE "
            << embedCondition(parentAlias, embed, item, childAlias) << " LIMIT 1), 'null')";
        return sql;
    }
    // Order and paging sit in the inner query, because the outer one aggregates to a single row,
    // where a LIMIT would no longer cut the list.
    sql << arrayOpen() << objectJson(child, childAlias, item.children, embed.path) << " AS j FROM " << quotedName(child.name)
        << " AS " << childAlias << " WHERE " << embedCondition(parentAlias, embed, item, childAlias)
        << orderClause(child, childAlias, embed.path);
    Paging paging;
    if (const auto* found = scope(embed.path)) {
        paging.limit = found->limit;
        paging.offset = found->offset.value_or(0);
    }
    // A limit of 20 stays, while 5000 or no limit becomes 1000.
    paging.limit = std::min(paging.limit.value_or(maxEmbeddedRows), maxEmbeddedRows);
    appendPaging(sql, paging);
    return sql << ") AS rows)";
}

SqlText SelectBuilder::objectJson(const Table& table, const std::string& alias, const std::vector<SelectItem>& items,
                                  const std::string& path) {
    std::vector<std::pair<std::string, SqlText>> fields;
    for (const auto& item : items) {
        switch (item.kind) {
            case SelectItem::Kind::star:
                for (const auto& column : table.columns) {
                    fields.emplace_back(column.name, SqlText{columnJson(alias, column, CastType::none), {}});
                }
                break;
            case SelectItem::Kind::column:
                fields.emplace_back(item.outputName(),
                                    SqlText{columnJson(alias, requireColumn(table, item.name), item.cast), {}});
                break;
            case SelectItem::Kind::embed:
                // `rel()` only narrows the rows (with !inner); it adds no key
                if (item.children.empty()) {
                    // The call is made for its errors alone: an unknown or ambiguous relation is
                    // refused even though nothing is rendered.
                    resolve(table, item, path);
                    break;
                }
                fields.emplace_back(item.outputName(), embedJson(table, alias, item, path));
                break;
        }
    }
    SqlText sql;
    if (fields.empty()) return sql << "'{}'";
    std::string separator = "{";
    for (auto& [key, value] : fields) {
        // Key names can come from the request, so dump escapes them and they are bound. Fields id
        // and name give the pieces {"id": then the value, ,"name": then the value, and a closing
        // brace.
        sql.bind(separator + nlohmann::json(key).dump() + ":") << " || " << value << " || ";
        separator = ",";
    }
    sql.bind(std::string("}"));
    return sql;
}

// The access condition leads, so the parts after it can start with AND. Inner embeds count only
// for reads; other operations are limited by access and the main table's filters.
SqlText SelectBuilder::requestCondition(const Table& table, Operation operation) {
    SqlText sql;
    sql << accessCondition(registry_, table, rootAlias, operation, rights_) << scopeFilters(table, rootAlias, "");
    if (operation == Operation::read) sql << innerEmbeds(table, rootAlias, query_.select, "");
    return sql;
}

// The request's filters are left out, so a row updated from open to closed under a filter on open
// is still found. Read access still applies: a key alone does not reveal the row.
SqlText SelectBuilder::rowKeyCondition(const Table& table, const std::vector<std::int64_t>& rowKeys) {
    SqlText sql;
    dialect::rowKeyIn(sql, rootAlias, rowKeys);
    sql << " AND " << accessCondition(registry_, table, rootAlias, Operation::read, rights_);
    return sql;
}

SqlText SelectBuilder::rowsJson(const Table& table, const SqlText& condition, const Paging& paging) {
    SqlText sql;
    // Aggregates without GROUP BY return one row even when nothing matches. The number covers the
    // rows left after paging; count gives it without paging.
    sql << "SELECT " << dialect::jsonArrayOfRows("j") << ", count(*) FROM (SELECT "
        << objectJson(table, rootAlias, query_.select, "") << " AS j FROM " << quotedName(table.name) << " AS " << rootAlias
        << " WHERE " << condition << orderClause(table, rootAlias, "");
    appendPaging(sql, paging);
    return sql << ") AS rows";
}

SqlText SelectBuilder::count(const Table& table, const SqlText& condition) const {
    SqlText sql;
    return sql << "SELECT count(*) FROM " << quotedName(table.name) << " AS " << rootAlias << " WHERE " << condition;
}

// Yields one key per matching row, in the form rowKeyCondition takes; the request's limit is not
// applied.
SqlText SelectBuilder::rowKeys(const Table& table, const SqlText& condition) const {
    SqlText sql;
    return sql << "SELECT " << dialect::rowKey(rootAlias) << " FROM " << quotedName(table.name) << " AS " << rootAlias << " WHERE "
               << condition;
}

}  // namespace pradelo::server::rest
