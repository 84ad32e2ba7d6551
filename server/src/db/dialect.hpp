#pragma once
// The SQL that is particular to the database engine (SQLite or PostgreSQL), in one place: the
// hidden row key, JSON lists and members, JSON text of values, pattern matching, collation, the
// catalog. Everything outside this folder builds portable SQL around these pieces. A process
// talks to one engine: opening a PostgreSQL connection switches these pieces to it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/sql_text.hpp"

namespace pradelo::server::db::dialect {

// The engine the pieces below are written for (SQLite until a PostgreSQL connection opens).
Kind current();
void use(Kind kind);

// The key every row has besides its own columns: written rows are found again by it.
std::string rowKey(std::string_view alias = {});
// Appends "<alias.key> IN (<the keys>)", the keys bound as one value whatever their number.
void rowKeyIn(SqlText& sql, std::string_view alias, const std::vector<std::int64_t>& keys);
// Appends "<expression> IN (<the elements of a JSON list>)", the list bound as one value.
void inJsonList(SqlText& sql, std::string_view expression, std::string jsonList);
// Appended after INSERT/UPDATE: the statement answers the written rows' keys.
std::string_view returningRowKey();

// A JSON list as a table "<alias>", from a bound list or from a column's value.
void boundListElements(SqlText& sql, std::string jsonList, std::string_view alias);
std::string columnListElements(std::string_view column, std::string_view alias);
// An element of such a table as text, so 1 and "1" compare equal as in PostgreSQL's text arrays.
std::string elementText(std::string_view alias);
// A member of a JSON object column: "<its value>" and "<it is present>" conditions.
void jsonMemberIs(SqlText& sql, std::string_view column, const std::string& key);
void jsonMemberPresent(SqlText& sql, std::string_view column, const std::string& key);

// JSON text of a value: quoted text, a number (null when not finite), stored JSON as it is.
std::string jsonQuoted(std::string_view expression);
std::string jsonNumber(std::string_view expression);
std::string jsonStored(std::string_view expression);
// CASTs to the engine's text, whole-number and real types.
std::string asText(std::string_view expression);
std::string asInteger(std::string_view expression);
std::string asReal(std::string_view expression);
// "[" + the rows' JSON texts of column `column` joined by commas + "]": one aggregate value.
std::string jsonArrayOfRows(std::string_view column);

// PostgREST's `like`: case-sensitive, `*` or `%` any text, `_` one character, `\` escapes.
void caseSensitiveLike(SqlText& sql, std::string_view expression, std::string_view pattern);
// How text columns sort: as people expect, not by byte value.
std::string_view textOrder();
// A condition always true or always false.
std::string_view truth(bool value);
// The LIMIT value meaning "no limit" when only an OFFSET is asked.
std::int64_t noLimit();

// The stamp of a row written again: now, or one millisecond past its previous stamp.
std::string nextStamp(std::string_view previous, std::string_view now);
void nextStamp(SqlText& sql, std::string_view previous, Value now);

// A table's columns in order: name, type (as declared), not_null, has_default and key_position
// (its place in the primary key from 1, or 0), the table's name bound.
std::string_view tableColumnsQuery();
// A table's foreign keys, one row per column: id (one per key), foreign_table, from_column and
// to_column (empty: the referenced primary key), the table's name bound.
std::string_view foreignKeysQuery();
// The program's tables (not the engine's own), one name per row.
std::string_view tableNamesQuery();
bool tableExists(Database& database, const std::string& table);
// Tables of the engine itself, never data of the program.
bool isEngineTable(std::string_view table);

}  // namespace pradelo::server::db::dialect
