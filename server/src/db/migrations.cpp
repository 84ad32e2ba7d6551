#include "db/migrations.hpp"

#include <algorithm>
#include <set>

#include "db/clock.hpp"

namespace pradelo::server::db {

namespace {

std::set<int> appliedVersions(Database& database) {
    std::set<int> versions;
    for (const auto& row : database.query("SELECT version FROM schema_migrations")) {
        versions.insert(static_cast<int>(std::get<std::int64_t>(row.front())));
    }
    return versions;
}

}  // namespace

const std::vector<Migration>& embeddedMigrations(Kind kind) {
    return kind == Kind::postgres ? embeddedPostgresMigrations() : embeddedMigrations();
}

namespace {

// Two processes starting at once on PostgreSQL: the second waits here and finds the work done.
class StartTurn {
public:
    explicit StartTurn(Database& database) : database_(database) {
        if (database_.kind() == Kind::postgres) database_.execute("SELECT pg_advisory_lock(7208)");
    }
    StartTurn(const StartTurn&) = delete;
    StartTurn& operator=(const StartTurn&) = delete;
    ~StartTurn() {
        if (database_.kind() != Kind::postgres) return;
        try {
            database_.execute("SELECT pg_advisory_unlock(7208)");
        } catch (const DatabaseError&) {
            // A lost connection let go of the lock with it.
        }
    }

private:
    Database& database_;
};

}  // namespace

int runMigrations(Database& database, const std::vector<Migration>& migrations) {
    const StartTurn turn(database);
    database.execute(
        "CREATE TABLE IF NOT EXISTS schema_migrations ("
        "version INTEGER PRIMARY KEY, name TEXT NOT NULL, applied_at TEXT NOT NULL)");

    std::vector<Migration> ordered = migrations;
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.version < b.version; });

    const auto applied = appliedVersions(database);
    for (const int version : applied) {
        const bool known = std::any_of(ordered.begin(), ordered.end(), [&](const auto& m) { return m.version == version; });
        if (!known) {
            throw DatabaseError("o banco de dados tem a versão de esquema " + std::to_string(version) +
                                ", mais nova que este programa; atualize o Pradelo");
        }
    }

    int ran = 0;
    for (const auto& migration : ordered) {
        if (applied.count(migration.version)) continue;
        Transaction transaction(database);
        try {
            database.executeScript(migration.sql);
        } catch (const DatabaseError& error) {
            throw DatabaseError("erro na migração " + migration.name + ": " + error.what());
        }
        database.execute("INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, ?)",
                         {static_cast<std::int64_t>(migration.version), migration.name, nowText()});
        transaction.commit();
        ++ran;
    }
    return ran;
}

}  // namespace pradelo::server::db
