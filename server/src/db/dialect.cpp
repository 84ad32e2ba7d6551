/*
 * Builds the SQL that only SQLite understands. Functions that return a string paste the given
 * expression into it as it stands, so what they get must be the program's own SQL. Functions that
 * take a SqlText append to it and pass key lists, JSON paths, patterns and stamps to bind instead.
 * Two of the catalog queries leave a ? for the table's name.
 */
#include "db/dialect.hpp"

namespace pradelo::server::db::dialect {

namespace {

// Joins the keys as a JSON list: 3 and 7 give [3,7]. No keys give [], which json_each turns into
// no rows, so the IN condition matches nothing.
std::string keyList(const std::vector<std::int64_t>& keys) {
    std::string out = "[";
    for (std::size_t i = 0; i < keys.size(); ++i) out += (i ? "," : "") + std::to_string(keys[i]);
    return out + "]";
}

// PostgREST's `*` wildcard and SQL's `%`/`_` as a GLOB pattern (LIKE is not case sensitive here).
std::string likeToGlob(std::string_view pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // GLOB has no escape sign, so an escaped character that is special to it goes into a
        // one-character class: a_b\*% becomes a?b[*]*. A backslash at the very end has nothing to
        // escape and is kept as itself.
        if (c == '\\' && i + 1 < pattern.size()) {
            c = pattern[++i];
            if (c == '*' || c == '?' || c == '[' || c == ']') out += std::string("[") + c + "]";
            else out += c;
            continue;
        }
        if (c == '*' || c == '%') out += '*';
        else if (c == '_') out += '?';
        else if (c == '?' || c == '[' || c == ']') out += std::string("[") + c + "]";
        else out += c;
    }
    return out;
}

// The quotes keep a dot in the key from splitting the path: a.b names one member, not b inside a.
std::string memberPath(const std::string& key) { return "$.\"" + key + "\""; }

}  // namespace

std::string rowKey(std::string_view alias) { return alias.empty() ? std::string("rowid") : std::string(alias) + ".rowid"; }

void rowKeyIn(SqlText& sql, std::string_view alias, const std::vector<std::int64_t>& keys) {
    inJsonList(sql, rowKey(alias), keyList(keys));
}

void inJsonList(SqlText& sql, std::string_view expression, std::string jsonList) {
    sql << expression << " IN (SELECT value FROM json_each(";
    sql.bind(std::move(jsonList)) << "))";
}

std::string_view returningRowKey() { return " RETURNING rowid"; }

void boundListElements(SqlText& sql, std::string jsonList, std::string_view alias) {
    sql << "json_each(";
    sql.bind(std::move(jsonList)) << ") AS " << alias;
}

std::string columnListElements(std::string_view column, std::string_view alias) {
    return "json_each(" + std::string(column) + ") AS " + std::string(alias);
}

std::string elementText(std::string_view alias) { return "CAST(" + std::string(alias) + ".value AS TEXT)"; }

// Ends after IS, so the caller must append the value to compare with. json_extract gives NULL both
// for an absent member and for a JSON null; json_type gives the text 'null' for the second, so
// jsonMemberPresent can tell them apart.
void jsonMemberIs(SqlText& sql, std::string_view column, const std::string& key) {
    sql << "json_extract(" << column << ", ";
    sql.bind(memberPath(key)) << ") IS ";
}

void jsonMemberPresent(SqlText& sql, std::string_view column, const std::string& key) {
    sql << "json_type(" << column << ", ";
    sql.bind(memberPath(key)) << ") IS NOT NULL";
}

std::string jsonQuoted(std::string_view expression) { return "json_quote(" + std::string(expression) + ")"; }
// json_number is the program's own function (sql_functions.cpp): JSON has no NaN or Infinity.
std::string jsonNumber(std::string_view expression) { return "json_number(" + std::string(expression) + ")"; }
std::string jsonStored(std::string_view expression) { return "COALESCE(json(" + std::string(expression) + "), 'null')"; }
std::string asText(std::string_view expression) { return "CAST(" + std::string(expression) + " AS TEXT)"; }
std::string asInteger(std::string_view expression) { return "CAST(" + std::string(expression) + " AS INTEGER)"; }
std::string asReal(std::string_view expression) { return "CAST(" + std::string(expression) + " AS REAL)"; }

// group_concat over no rows is NULL, which would make the whole text NULL; COALESCE turns that
// into [].
std::string jsonArrayOfRows(std::string_view column) {
    return "'[' || COALESCE(group_concat(" + std::string(column) + ", ','), '') || ']'";
}

void caseSensitiveLike(SqlText& sql, std::string_view expression, std::string_view pattern) {
    sql << expression << " GLOB ";
    sql.bind(likeToGlob(pattern));
}

std::string_view textOrder() { return " COLLATE NOCASE"; }

std::int64_t noLimit() { return -1; }

// next_stamp is the program's own function (sql_functions.cpp).
std::string nextStamp(std::string_view previous, std::string_view now) {
    return "next_stamp(" + std::string(previous) + ", " + std::string(now) + ")";
}

void nextStamp(SqlText& sql, std::string_view previous, Value now) {
    sql << "next_stamp(" << previous << ", ";
    sql.bind(std::move(now)) << ")";
}

std::string_view tableColumnsQuery() {
    return "SELECT name, type, \"notnull\" AS not_null, dflt_value IS NOT NULL AS has_default, pk AS key_position "
           "FROM pragma_table_info(?) ORDER BY cid";
}

// Ordering by id, then seq, keeps the columns of a multi-column key together and in their declared
// order.
std::string_view foreignKeysQuery() {
    return "SELECT id, \"table\" AS foreign_table, \"from\" AS from_column, \"to\" AS to_column "
           "FROM pragma_foreign_key_list(?) ORDER BY id, seq";
}

// The underscore is escaped because LIKE takes a bare one as any character, which would also leave
// out a table named sqlitex.
std::string_view tableNamesQuery() {
    return "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";
}

bool tableExists(Database& database, const std::string& table) {
    return !database.query("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?", {table}).empty();
}

bool isEngineTable(std::string_view table) { return table.rfind("sqlite_", 0) == 0; }

}  // namespace pradelo::server::db::dialect
