/*
 * Drives runMigrations over temporary database files and checks what it records and leaves in the
 * schema. The tests cover order and repetition, a failure halfway, a database ahead of the
 * program, and the embedded list. Each test has its own directory, so none sees another's tables.
 */
#include <gtest/gtest.h>

#include "db/database.hpp"
#include "db/migrations.hpp"
#include "test_support.hpp"

using namespace pradelo::server::db;
using pradelo::server::testing::TemporaryDir;

namespace {

// Sorted by name so that callers can compare the whole list at once; the bookkeeping table
// schema_migrations is included.
std::vector<std::string> tableNames(Database& database) {
    std::vector<std::string> names;
    for (const auto& row : database.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        names.push_back(std::get<std::string>(row.front()));
    }
    return names;
}

}  // namespace

TEST(Migrations, ApplyOnceInOrderInWalMode) {
    TemporaryDir dir;
    const auto file = (dir.path() / "test.db").string();
    // Given out of order: 2 needs the table of 1.
    const std::vector<Migration> migrations = {
        {2, "002_second.sql", "INSERT INTO pets (name) VALUES ('Rex');"},
        {1, "001_first.sql", "CREATE TABLE pets (name TEXT NOT NULL);"},
    };
    {
        Database database(file);
        EXPECT_EQ(database.journalMode(), "wal");
        // The result is the number of migrations applied by this call: 2 at first, then 0, since
        // both versions are recorded.
        EXPECT_EQ(runMigrations(database, migrations), 2);
        EXPECT_EQ(runMigrations(database, migrations), 0);
    }
    // The first connection has closed with its block, so the versions are now read from the file
    // rather than from memory. A single Rex proves the insert did not run again.
    Database reopened(file);
    EXPECT_EQ(runMigrations(reopened, migrations), 0);
    EXPECT_EQ(reopened.query("SELECT count(*) FROM pets").front().front(), Value(std::int64_t{1}));
    const auto applied = reopened.query("SELECT version, name FROM schema_migrations ORDER BY version");
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[1][1], Value(std::string("002_second.sql")));
}

TEST(Migrations, AFailingMigrationLeavesNothingBehind) {
    TemporaryDir dir;
    Database database((dir.path() / "test.db").string());
    // The second script fails only after creating b, so the absence of b below shows that its
    // first statement was rolled back too, while a and version 1 remain.
    const std::vector<Migration> migrations = {
        {1, "001_ok.sql", "CREATE TABLE a (x INTEGER);"},
        {2, "002_broken.sql", "CREATE TABLE b (x INTEGER); INSERT INTO nowhere VALUES (1);"},
    };
    try {
        runMigrations(database, migrations);
        FAIL() << "the broken migration was accepted";
    } catch (const DatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("002_broken.sql"), std::string::npos);
    }
    EXPECT_EQ(tableNames(database), (std::vector<std::string>{"a", "schema_migrations"}));
    EXPECT_EQ(database.query("SELECT version FROM schema_migrations").size(), 1u);
}

TEST(Migrations, RefusesADatabaseFromANewerProgram) {
    TemporaryDir dir;
    Database database((dir.path() / "test.db").string());
    runMigrations(database, {{1, "001.sql", "CREATE TABLE a (x);"}, {2, "002.sql", "CREATE TABLE b (x);"}});
    // Version 2 is recorded but absent from this list, as when an older program opens the file.
    EXPECT_THROW(runMigrations(database, {{1, "001.sql", "CREATE TABLE a (x);"}}), DatabaseError);
}

TEST(Migrations, TheShippedSchemaApplies) {
    TemporaryDir dir;
    Database database((dir.path() / "test.db").string());
    // Equality with the size of the list means that no embedded migration was skipped on an empty
    // database.
    EXPECT_EQ(runMigrations(database, embeddedMigrations()), static_cast<int>(embeddedMigrations().size()));
}
