#pragma once
// A REST request's query string, parsed: what to select, which rows, in which order.
// Names are still the caller's text here; the schema registry checks them later.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pradelo::server::rest {

enum class CastType { none, text, integer, numeric };

struct SelectItem {
    enum class Kind { star, column, embed };
    Kind kind = Kind::column;
    std::string name;   // column or relation
    std::string alias;  // empty when not renamed
    CastType cast = CastType::none;
    std::string hint;    // embed: foreign key or column that picks the relation
    bool inner = false;  // embed: parent rows without a match are left out
    std::vector<SelectItem> children;

    const std::string& outputName() const { return alias.empty() ? name : alias; }
};

enum class FilterOperator { eq, neq, gt, gte, lt, lte, like, ilike, is, in, cs, cd };

struct Filter {
    enum class Kind { condition, allOf, anyOf };
    Kind kind = Kind::condition;
    bool negated = false;
    // condition
    std::string column;
    FilterOperator op = FilterOperator::eq;
    std::string value;                // raw text after the operator (not for `in`)
    std::vector<std::string> values;  // `in` list, unquoted
    // allOf / anyOf
    std::vector<Filter> children;
};

struct OrderTerm {
    std::string column;
    bool descending = false;
    std::optional<bool> nullsFirst;  // unset: nulls last ascending, first descending
};

// Filters, order and paging of one level: the main table ("") or an embed ("tutors",
// "patients.patient_weights"), named by the embed's alias or relation name.
struct Scope {
    std::vector<Filter> filters;  // all must hold
    std::vector<OrderTerm> order;
    std::optional<std::int64_t> limit;
    std::optional<std::int64_t> offset;
};

struct Query {
    std::vector<SelectItem> select;  // `*` when the request names none
    std::map<std::string, Scope> scopes;
    std::vector<std::string> onConflict;
    std::optional<std::vector<std::string>> columns;

    bool hasFilters() const;
};

}  // namespace pradelo::server::rest
