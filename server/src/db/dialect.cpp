/*
 * Supplies SQL fragments in SQLite or PostgreSQL form, chosen by one process-wide engine flag that
 * use() sets. Functions taking a SqlText append to it and bind the values they are given;
 * functions returning a string splice the caller's expression in as it stands, so that text must
 * be the program's own SQL. A fragment keeps the form it was built in, so the flag has to be set
 * before SQL for the connection is assembled. tableExists alone goes by the connection it is given
 * instead of the flag.
 */
#include "db/dialect.hpp"

#include <atomic>
#include <limits>

namespace pradelo::server::db::dialect {

namespace {

// Keys 3 and 7 give "[3,7]"; no keys give "[]", which json_each expands to no rows, so the IN
// built on it matches nothing.
std::string keyList(const std::vector<std::int64_t>& keys) {
    std::string out = "[";
    for (std::size_t i = 0; i < keys.size(); ++i) out += (i ? "," : "") + std::to_string(keys[i]);
    return out + "]";
}

// PostgREST's `*` wildcard and SQL's `%`/`_` as a GLOB pattern (LIKE is not case sensitive here).
std::string likeToGlob(std::string_view pattern) {
    // GLOB has no escape character, so a literal special character becomes a one-character class.
    // For example, a\*b?% turns into a[*]b[?]*.
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // A backslash at the very end has nothing to escape and falls through to be kept as an
        // ordinary character.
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

// PostgREST's `*` wildcard as LIKE's `%`; `\` escapes as in LIKE itself (case sensitive there).
std::string likeToPostgres(std::string_view pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            const char next = pattern[++i];
            // An escaped star is ordinary text to LIKE and loses its backslash; other escapes keep
            // theirs. So 50\%* becomes 50\%%: a literal percent sign, then any text.
            if (next == '*') out += '*';
            else out += std::string("\\") + next;
            continue;
        }
        out += c == '*' ? '%' : c;
    }
    return out;
}

// The quotes keep dots and brackets inside the member name: key a.b gives $."a.b", not member b of
// a.
std::string memberPath(const std::string& key) { return "$.\"" + key + "\""; }

// Relaxed ordering is enough because no other data is published through this flag; a reader only
// needs a whole value.
std::atomic<Kind> engine{Kind::sqlite};

bool postgres() { return engine.load(std::memory_order_relaxed) == Kind::postgres; }

}  // namespace

Kind current() { return engine.load(std::memory_order_relaxed); }

void use(Kind kind) { engine.store(kind, std::memory_order_relaxed); }

// Both engines use the same column name: rowid is built into SQLite, while on PostgreSQL it is a
// real column that tableColumnsQuery leaves out.
std::string rowKey(std::string_view alias) { return alias.empty() ? std::string("rowid") : std::string(alias) + ".rowid"; }

void rowKeyIn(SqlText& sql, std::string_view alias, const std::vector<std::int64_t>& keys) {
    if (postgres()) {
        // PostgreSQL's array literal uses braces: keys 3 and 7 give "{3,7}". An empty "{}" is
        // valid and equals ANY of nothing, so no row matches.
        std::string list = "{";
        for (std::size_t i = 0; i < keys.size(); ++i) list += (i ? "," : "") + std::to_string(keys[i]);
        sql << rowKey(alias) << " = ANY(CAST(";
        sql.bind(list + "}") << " AS bigint[]))";
        return;
    }
    // With the whole list in one parameter, the SQL text is the same for any number of keys, so
    // the connection can reuse its prepared statement.
    inJsonList(sql, rowKey(alias), keyList(keys));
}

void inJsonList(SqlText& sql, std::string_view expression, std::string jsonList) {
    // The elements come out as text here, so the expression must be text too; PostgreSQL has no
    // comparison of bigint with text, which is why rowKeyIn casts to bigint[] instead.
    if (postgres()) {
        sql << expression << " IN (SELECT json_array_elements_text(CAST(";
        sql.bind(std::move(jsonList)) << " AS json)))";
        return;
    }
    sql << expression << " IN (SELECT value FROM json_each(";
    sql.bind(std::move(jsonList)) << "))";
}

std::string_view returningRowKey() { return " RETURNING rowid"; }

void boundListElements(SqlText& sql, std::string jsonList, std::string_view alias) {
    if (postgres()) {
        // The column list "(value)" names the function's output, so callers can write alias.value
        // on either engine; json_each already has a column of that name.
        sql << "json_array_elements_text(CAST(";
        sql.bind(std::move(jsonList)) << " AS json)) AS " << alias << "(value)";
        return;
    }
    sql << "json_each(";
    sql.bind(std::move(jsonList)) << ") AS " << alias;
}

std::string columnListElements(std::string_view column, std::string_view alias) {
    if (postgres()) return "json_array_elements_text(CAST(" + std::string(column) + " AS json)) AS " + std::string(alias) + "(value)";
    return "json_each(" + std::string(column) + ") AS " + std::string(alias);
}

std::string elementText(std::string_view alias) {
    if (postgres()) return std::string(alias) + ".value";
    // json_each returns a JSON 1 as an integer, hence the cast; PostgreSQL's function has already
    // produced text.
    return "CAST(" + std::string(alias) + ".value AS TEXT)";
}

// Leaves the comparison open: the caller must append the right-hand side. Both operators treat
// NULL as equal to NULL, so a missing member matches a NULL operand instead of making the
// condition unknown.
void jsonMemberIs(SqlText& sql, std::string_view column, const std::string& key) {
    if (postgres()) {
        // As SQLite reads a member: true and false as 1 and 0, a JSON null as NULL.
        const std::string member = "(CAST(" + std::string(column) + " AS jsonb) -> CAST(";
        // The member text stops inside an open CAST, so each use must be followed by a bound key
        // and the closing parentheses. The key is bound three times, once per placeholder, in the
        // order they appear. A missing member has a NULL type, takes the ELSE branch and yields
        // NULL.
        sql << "(CASE jsonb_typeof(" << member;
        sql.bind(key) << " AS text))) WHEN 'boolean' THEN CASE WHEN CAST(" << member;
        sql.bind(key) << " AS text)) AS boolean) THEN '1' ELSE '0' END WHEN 'null' THEN NULL ELSE CAST(" << column << " AS jsonb) ->> CAST(";
        sql.bind(key) << " AS text) END) IS NOT DISTINCT FROM ";
        return;
    }
    sql << "json_extract(" << column << ", ";
    sql.bind(memberPath(key)) << ") IS ";
}

// A member holding JSON null counts as present: its type is the text 'null' on SQLite and its
// value a jsonb null on PostgreSQL, neither of which is SQL NULL.
void jsonMemberPresent(SqlText& sql, std::string_view column, const std::string& key) {
    if (postgres()) {
        sql << "(CAST(" << column << " AS jsonb) -> CAST(";
        sql.bind(key) << " AS text)) IS NOT NULL";
        return;
    }
    sql << "json_type(" << column << ", ";
    sql.bind(memberPath(key)) << ") IS NOT NULL";
}

std::string jsonQuoted(std::string_view expression) {
    // to_json of NULL is NULL, which would turn a whole concatenated row text into NULL; COALESCE
    // writes the JSON word instead, as json_quote does by itself.
    if (postgres()) return "COALESCE(CAST(to_json(CAST(" + std::string(expression) + " AS text)) AS text), 'null')";
    return "json_quote(" + std::string(expression) + ")"; }
// json_number is the program's own function (sql_functions.cpp): JSON has no NaN or Infinity.
std::string jsonNumber(std::string_view expression) { return "json_number(" + std::string(expression) + ")"; }
// Stored JSON is the server's own compact text on both engines.
std::string jsonStored(std::string_view expression) {
    if (postgres()) return "COALESCE(CAST(" + std::string(expression) + " AS text), 'null')";
    return "COALESCE(json(" + std::string(expression) + "), 'null')"; }
std::string asText(std::string_view expression) { return "CAST(" + std::string(expression) + " AS TEXT)"; }
std::string asInteger(std::string_view expression) {
    // Going through numeric accepts text such as '12.0', which a direct cast to bigint rejects.
    if (postgres()) return "CAST(CAST(" + std::string(expression) + " AS numeric) AS bigint)";
    return "CAST(" + std::string(expression) + " AS INTEGER)"; }
std::string asReal(std::string_view expression) {
    if (postgres()) return "CAST(" + std::string(expression) + " AS double precision)";
    return "CAST(" + std::string(expression) + " AS REAL)"; }

// Without rows the aggregate is NULL, and COALESCE turns that into "[]". NULL row texts are
// skipped by both aggregates, so each row must arrive as non-NULL JSON text to be counted.
std::string jsonArrayOfRows(std::string_view column) {
    if (postgres()) return "'[' || COALESCE(string_agg(" + std::string(column) + ", ','), '') || ']'";
    return "'[' || COALESCE(group_concat(" + std::string(column) + ", ','), '') || ']'";
}

void caseSensitiveLike(SqlText& sql, std::string_view expression, std::string_view pattern) {
    if (postgres()) {
        sql << expression << " LIKE ";
        sql.bind(likeToPostgres(pattern));
        return;
    }
    sql << expression << " GLOB ";
    sql.bind(likeToGlob(pattern));
}

// NOCASE is built into SQLite, but PostgreSQL has no such collation of its own, so the database
// must define one named nocase.
std::string_view textOrder() { return postgres() ? " COLLATE nocase" : " COLLATE NOCASE"; }

// PostgreSQL does not accept a bare integer as a condition, while SQLite takes 1 and 0.
std::string_view truth(bool value) {
    if (postgres()) return value ? "TRUE" : "FALSE";
    return value ? "1" : "0";
}

// SQLite reads a negative LIMIT as unlimited; PostgreSQL raises an error for one, so it gets the
// largest 64-bit value.
std::int64_t noLimit() { return postgres() ? std::numeric_limits<std::int64_t>::max() : -1; }

// next_stamp is the program's own function (sql_functions.cpp).
std::string nextStamp(std::string_view previous, std::string_view now) {
    return "next_stamp(" + std::string(previous) + ", " + std::string(now) + ")";
}

void nextStamp(SqlText& sql, std::string_view previous, Value now) {
    sql << "next_stamp(" << previous << ", ";
    sql.bind(std::move(now)) << ")";
}

// PostgreSQL's catalog, limited to the schema the connection works in; `rowid` is the hidden key.
std::string_view tableColumnsQuery() {
    if (postgres()) {
        // not_null stays 0 for primary key columns, because PostgreSQL marks those NOT NULL by
        // itself. The lateral unnest numbers the key's columns in key order: for a key (b, a), b
        // gets 1 and a gets 2. Dropped columns remain in the catalog and have to be filtered out.
        return "SELECT a.attname AS name, format_type(a.atttypid, a.atttypmod) AS type, "
               "CASE WHEN a.attnotnull AND k.position IS NULL THEN 1 ELSE 0 END AS not_null, "
               "CASE WHEN a.atthasdef OR a.attidentity <> '' THEN 1 ELSE 0 END AS has_default, "
               "COALESCE(k.position, 0) AS key_position "
               "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
               "LEFT JOIN pg_index i ON i.indrelid = c.oid AND i.indisprimary "
               "LEFT JOIN LATERAL (SELECT p.position FROM unnest(i.indkey) WITH ORDINALITY AS p(number, position) "
               "WHERE p.number = a.attnum) AS k ON true "
               "WHERE c.relname = ? AND c.relkind = 'r' AND c.relnamespace = current_schema()::regnamespace "
               "AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> 'rowid' ORDER BY a.attnum";
    }
    // The quotes are needed because NOTNULL is an SQLite keyword.
    return "SELECT name, type, \"notnull\" AS not_null, dflt_value IS NOT NULL AS has_default, pk AS key_position "
           "FROM pragma_table_info(?) ORDER BY cid";
}

std::string_view foreignKeysQuery() {
    if (postgres()) {
        // Unnesting both arrays together pairs each column with the one it references, so a
        // two-column key gives two rows with the same id. Descending oid puts the latest key
        // first, matching SQLite, which numbers the last declared key 0.
        return "SELECT CAST(con.oid AS bigint) AS id, ft.relname AS foreign_table, fa.attname AS from_column, ta.attname AS to_column "
               "FROM pg_constraint con JOIN pg_class t ON t.oid = con.conrelid JOIN pg_class ft ON ft.oid = con.confrelid "
               "CROSS JOIN LATERAL unnest(con.conkey, con.confkey) WITH ORDINALITY AS k(from_number, to_number, position) "
               "JOIN pg_attribute fa ON fa.attrelid = con.conrelid AND fa.attnum = k.from_number "
               "JOIN pg_attribute ta ON ta.attrelid = con.confrelid AND ta.attnum = k.to_number "
               "WHERE con.contype = 'f' AND t.relname = ? AND t.relnamespace = current_schema()::regnamespace "
               "ORDER BY con.oid DESC, k.position";
    }
    return "SELECT id, \"table\" AS foreign_table, \"from\" AS from_column, \"to\" AS to_column "
           "FROM pragma_foreign_key_list(?) ORDER BY id, seq";
}

std::string_view tableNamesQuery() {
    if (postgres()) {
        return "SELECT relname AS name FROM pg_class WHERE relkind = 'r' AND relnamespace = current_schema()::regnamespace ORDER BY oid";
    }
    // An unescaped underscore would match any character and also hide a table named, say,
    // sqliteXdata.
    return "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";
}

bool tableExists(Database& database, const std::string& table) {
    if (database.kind() == Kind::postgres) {
        return !database
                    .query("SELECT 1 FROM pg_class WHERE relkind = 'r' AND relname = ? AND relnamespace = current_schema()::regnamespace",
                           {table})
                    .empty();
    }
    return !database.query("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?", {table}).empty();
}

// Searching backwards from position 0 can only match at the start: sqlite_sequence passes,
// my_sqlite_x does not.
bool isEngineTable(std::string_view table) { return table.rfind("sqlite_", 0) == 0; }

}  // namespace pradelo::server::db::dialect
