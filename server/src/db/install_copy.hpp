#pragma once
// Moves a whole install from one database to another (SQLite to PostgreSQL): every table in
// the order its foreign keys need, ids and hidden row keys kept, in one transaction of the
// target, row counts compared per table at the end. A target already holding accounts or
// clinics is refused; a failed copy leaves the target as it was and names the table.
#include <functional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace pradelo::server::db {

struct CopiedTable {
    std::string name;
    std::int64_t rows = 0;
};

// Both databases already carry the same schema version (their migrations ran).
std::vector<CopiedTable> copyInstall(Database& from, Database& to);

}  // namespace pradelo::server::db
