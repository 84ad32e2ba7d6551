/*
 * Writes a parsed filter tree as one SQL condition with its operands bound as parameters.
 * filterCondition walks the tree recursively; each leaf goes to comparison, which looks the column
 * up in the schema before its name enters the SQL and converts the operand to the column's type.
 * The two containment operators branch off to containment, which reads its operand through
 * listOperand. Errors are thrown as ApiError with PostgreSQL codes, so a bad filter stops the
 * request while the SQL is still being built.
 */
#include "rest/filter_sql.hpp"

#include <nlohmann/json.hpp>

#include "db/dialect.hpp"
#include "common/json_text.hpp"
#include "rest/column_values.hpp"
#include "rest/rest_error.hpp"

namespace pradelo::server::rest {

namespace {

// The URL form uses * as the wildcard, so "re*" becomes "re%". A % already in the text stays a
// wildcard too.
std::string ilikePattern(std::string_view pattern) {
    std::string out;
    for (const char c : pattern) out += c == '*' ? '%' : c;
    return out;
}

// `{a,"b c"}` (a PostgreSQL array literal) or `["a","b c"]` (JSON) as a JSON array.
nlohmann::json listOperand(const std::string& text) {
    // JSON is tried first because an object also starts with a brace: {"a":1} parses and is
    // returned as an object, while {a,b} does not parse and is read as an array literal below. A
    // bare JSON scalar such as 5 falls through and is refused for lack of braces.
    auto parsed = common::parseJson(text);
    if (!parsed.is_discarded() && (parsed.is_array() || parsed.is_object())) return parsed;
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') {
        throw ApiError(http::Status::bad_request, "22P02", "malformed array literal: \"" + text + "\"");
    }
    nlohmann::json list = nlohmann::json::array();
    const std::string_view inside(text.data() + 1, text.size() - 2);
    std::string item;
    bool quoted = false;
    // Set once a quote is seen, so that an explicit "" counts as an element while nothing between
    // two commas does: {a,,""} gives ["a",""].
    bool any = false;
    // The index runs one past the end so that the last element is stored by the same branch as
    // those before a comma. Elements are kept as strings, so {1,2} becomes ["1","2"].
    for (std::size_t i = 0; i <= inside.size(); ++i) {
        if (i == inside.size() || (!quoted && inside[i] == ',')) {
            if (any || !item.empty()) list.push_back(item);
            item.clear();
            any = false;
            continue;
        }
        const char c = inside[i];
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == '\\' && i + 1 < inside.size()) {
            // The escaped character is taken literally and skipped by the loop, so an escaped
            // quote or comma neither toggles quoting nor ends the element.
            item += inside[++i];
        } else {
            item += c;
        }
    }
    return list;
}

SqlText containment(const Column& column, const std::string& target, const Filter& filter) {
    if (column.type != ColumnType::json) {
        throw ApiError(http::Status::bad_request, "42883",
                        "operator does not exist: " + column.name + (filter.op == FilterOperator::cs ? " @> " : " <@ ") +
                            "(only JSON and list columns)");
    }
    const auto operand = listOperand(filter.value);
    SqlText sql;
    if (operand.is_object()) {
        if (filter.op == FilterOperator::cd) {
            throw ApiError(http::Status::bad_request, "42883", "operator does not exist: <@ for objects");
        }
        // An object operand asks that each of its top-level members be present in the column with
        // the same value; further members in the column do not matter.
        sql << "(" << target << " IS NOT NULL";
        for (const auto& [key, value] : operand.items()) {
            if (value.is_structured()) {
                throw ApiError(http::Status::bad_request, "42883", "operator does not exist: @> with nested values");
            }
            sql << " AND ";
            db::dialect::jsonMemberIs(sql, target, key);
            // Booleans are compared as 1 or 0. The integer test has to precede is_number, which is
            // also true for integers and would send them through double.
            if (value.is_boolean()) sql.bind(std::int64_t{value.get<bool>() ? 1 : 0});
            else if (value.is_number_integer()) sql.bind(value.get<std::int64_t>());
            else if (value.is_number()) sql.bind(value.get<double>());
            else if (value.is_string()) sql.bind(value.get<std::string>());
            else sql << "NULL";
            sql << " AND ";
            db::dialect::jsonMemberPresent(sql, target, key);
        }
        return sql << ")";
    }
    const std::string list = operand.dump();
    using namespace db::dialect;
    // Contains: no element of the operand is missing from the column; contained: the reverse.
    if (filter.op == FilterOperator::cs) {
        // With the column ["a","b","c"] and the operand {a,b}, the inner query finds no operand
        // element missing, so the row matches; with {a,d} it finds d and the row fails. An empty
        // operand matches each row whose column is not null.
        sql << "(" << target << " IS NOT NULL AND NOT EXISTS (SELECT 1 FROM ";
        boundListElements(sql, list, "w");
        sql << " WHERE " << elementText("w") << " NOT IN (SELECT " << elementText("v") << " FROM "
            << columnListElements(target, "v") << ")))";
    } else {
        sql << "(" << target << " IS NOT NULL AND NOT EXISTS (SELECT 1 FROM " << columnListElements(target, "v") << " WHERE "
            << elementText("v") << " NOT IN (SELECT " << elementText("w") << " FROM ";
        boundListElements(sql, list, "w");
        sql << ")))";
    }
    return sql;
}

SqlText comparison(const Table& table, const std::string& alias, const Filter& filter) {
    const Column& column = requireColumn(table, filter.column);
    const std::string target = qualified(alias, column.name);
    SqlText sql;
    const auto binary = [&](const char* op) {
        // The value is bound, not written into the text. As usual in SQL a null column satisfies
        // none of these operators, so neq also leaves out rows where the column is null.
        sql << target << op;
        sql.bind(filterValue(column, filter.value));
    };
    switch (filter.op) {
        case FilterOperator::eq: binary(" = "); break;
        case FilterOperator::neq: binary(" <> "); break;
        case FilterOperator::gt: binary(" > "); break;
        case FilterOperator::gte: binary(" >= "); break;
        case FilterOperator::lt: binary(" < "); break;
        case FilterOperator::lte: binary(" <= "); break;
        case FilterOperator::like:
            db::dialect::caseSensitiveLike(sql, target, filter.value);
            break;
        case FilterOperator::ilike:
            // Both sides are lowered to ignore case, and a backslash in the pattern makes a
            // following % or _ literal.
            sql << "lower(" << target << ") LIKE lower(";
            sql.bind(ilikePattern(filter.value)) << ") ESCAPE '\\'";
            break;
        case FilterOperator::is:
            if (filter.value == "null" || filter.value == "unknown") sql << target << " IS NULL";
            else if (filter.value == "not_null") sql << target << " IS NOT NULL";
            else if (filter.value == "true") sql << target << " IS TRUE";
            else sql << target << " IS FALSE";
            break;
        case FilterOperator::in:
            // An empty list matches no row, and a negation around it then matches every row.
            if (filter.values.empty()) return SqlText{std::string(db::dialect::truth(false)), {}};
            sql << target << " IN (";
            for (std::size_t i = 0; i < filter.values.size(); ++i) {
                if (i > 0) sql << ", ";
                sql.bind(filterValue(column, filter.values[i]));
            }
            sql << ")";
            break;
        case FilterOperator::cs:
        case FilterOperator::cd: return containment(column, target, filter);
    }
    return sql;
}

}  // namespace

// The returned reference points into the table's own column, so it is valid only as long as the
// table is.
const Column& requireColumn(const Table& table, const std::string& name) {
    if (const auto* column = table.column(name)) return *column;
    throw ApiError(http::Status::bad_request, "42703", "column " + table.name + "." + name + " does not exist");
}

// Each level puts its own parentheses around its condition, so NOT covers the whole group and AND
// and OR cannot regroup with their surroundings. A negated anyOf over a = 1 and b is null comes
// out as NOT ((a = ?) OR (b IS NULL)), with the column names qualified by the alias.
SqlText filterCondition(const Table& table, const std::string& alias, const Filter& filter) {
    SqlText sql;
    if (filter.negated) sql << "NOT ";
    sql << "(";
    if (filter.kind == Filter::Kind::condition) {
        sql << comparison(table, alias, filter);
    } else if (filter.children.empty()) {
        // A group without children follows the usual logic: "all of nothing" is true, "any of
        // nothing" is false.
        sql << db::dialect::truth(filter.kind == Filter::Kind::allOf);
    } else {
        const char* joiner = filter.kind == Filter::Kind::allOf ? " AND " : " OR ";
        for (std::size_t i = 0; i < filter.children.size(); ++i) {
            if (i > 0) sql << joiner;
            sql << filterCondition(table, alias, filter.children[i]);
        }
    }
    return sql << ")";
}

}  // namespace pradelo::server::rest
