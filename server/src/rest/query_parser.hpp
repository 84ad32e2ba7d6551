#pragma once
// The query-string grammar of /rest/v1/<table>: select trees, filters with and/or/not,
// order, limit/offset, on_conflict and columns. Malformed input throws ApiError PGRST100.
#include <string>
#include <string_view>
#include <vector>

#include "rest/query.hpp"

namespace pradelo::server::rest {

// The query string without '?', still percent-encoded.
Query parseQueryString(std::string_view queryString);

// One `select` value, already decoded.
std::vector<SelectItem> parseSelect(std::string_view text);

// One `order` value, already decoded.
std::vector<OrderTerm> parseOrder(std::string_view text);

// The value of a filter parameter, such as `not.in.(1,"a,b")`, for the given column.
Filter parseFilterValue(std::string column, std::string_view text);

// A logic tree value `(a.eq.1,and(b.gt.2,c.is.null))` for `or`/`and`.
Filter parseLogicTree(bool anyOf, bool negated, std::string_view text);

}  // namespace pradelo::server::rest
