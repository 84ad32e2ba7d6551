#pragma once
// A parsed filter as an SQL condition on one row, its operands bound as values.
#include <string>

#include "rest/query.hpp"
#include "rest/schema_registry.hpp"
#include "db/sql_text.hpp"

namespace pradelo::server::rest {

using db::qualified;
using db::quotedName;
using db::SqlText;

// The column `name` of `table`, or the 42703 error the client expects.
const Column& requireColumn(const Table& table, const std::string& name);

SqlText filterCondition(const Table& table, const std::string& alias, const Filter& filter);

}  // namespace pradelo::server::rest
