#pragma once
// Numbered schema files, applied once each, in order, each in its own transaction.
#include <string>
#include <vector>

#include "db/database.hpp"

namespace pradelo::server::db {

struct Migration {
    int version;
    std::string name;
    std::string sql;
};

// The schema files compiled into the program (server/schema/NNN_name.sql).
const std::vector<Migration>& embeddedMigrations();
// The same versions for PostgreSQL (server/postgres/schema/NNN_name.sql).
const std::vector<Migration>& embeddedPostgresMigrations();
const std::vector<Migration>& embeddedMigrations(Kind kind);

// Applies the migrations the database has not seen yet; returns how many ran.
// A database that already holds a version this program does not know is refused,
// so an older program never writes into a newer schema.
int runMigrations(Database& database, const std::vector<Migration>& migrations);

}  // namespace pradelo::server::db
