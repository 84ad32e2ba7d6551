#pragma once
// Functions the server's SQL calls that SQLite lacks or does differently from what the clients
// need: numbers in JSON without losing digits, and row stamps that always move forward.
struct sqlite3;

namespace pradelo::server::db {

// json_number(x) and next_stamp(previous, now) on one connection.
void addSqlFunctions(sqlite3* connection);

}  // namespace pradelo::server::db
