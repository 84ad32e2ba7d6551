#pragma once
// Text from a URL or JSON from a body, turned into the value a column stores: booleans as
// 0/1, numbers as numbers, JSON as its text, timestamps as UTC 'YYYY-MM-DDTHH:MM:SS.fffZ'.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "db/database.hpp"
#include "rest/schema_registry.hpp"

namespace pradelo::server::rest {

// A filter operand for `column`; malformed numbers and booleans answer 22P02.
db::Value filterValue(const Column& column, const std::string& text);

// A body value for `column`.
db::Value bodyValue(const Column& column, const nlohmann::json& value);

// An ISO 8601 time with an offset, as UTC in the stored form; other text unchanged.
std::string normalizedTimestamp(std::string_view text);

// A random version-4 UUID.
std::string newUuid();

}  // namespace pradelo::server::rest
