#pragma once
// A failed statement in the words of the client library: constraint failures carry the
// PostgreSQL codes and texts the screens react to (23505, 23503, 23514 with the
// constraint's name, 23502); a held lock is 55P03 with status 503.
#include "db/database.hpp"
#include "rest/rest_error.hpp"
#include "rest/schema_registry.hpp"

namespace pradelo::server::rest {

// `table` names the constraints; without it (a procedure's statements) the names are generic.
ApiError restErrorFrom(const db::DatabaseError& error, const Table* table);

}  // namespace pradelo::server::rest
