#pragma once
// Where the data lives: one SQLite file (the default, in the data directory) or a PostgreSQL
// database named by a libpq URL. Parsed from --database / PRADELO_DATABASE_URL.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pradelo::server::db {

enum class Kind { sqlite, postgres };

struct Location {
    Kind kind = Kind::sqlite;
    std::string sqlitePath;   // empty: data/pradelo.db in the data directory
    std::string postgresUrl;  // postgres://user:pass@host:port/db (or postgresql://)
};

// "sqlite:", "sqlite:PATH" or "postgres://…"; nothing when the text is neither.
std::optional<Location> parseLocation(std::string_view text);
// The file of a SQLite location, relative to the data directory when not given.
std::string sqliteFile(const Location& location, const std::filesystem::path& dataDir);
// "sqlite" or "postgresql", as /health answers it.
std::string_view kindName(Kind kind);
// The URL without its password, for the log.
std::string shownLocation(const Location& location);

}  // namespace pradelo::server::db
