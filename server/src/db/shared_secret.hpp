#pragma once
// A secret of the install kept in the database (server_settings), for installs where several
// server processes share one database: each must sign and check with the same key, so the
// first process to start makes it and every later one reads that one.
#include <functional>
#include <string>

#include "db/database.hpp"

namespace pradelo::server::db {

std::string sharedSecret(Database& database, const std::string& name, const std::function<std::string()>& make);

}  // namespace pradelo::server::db
