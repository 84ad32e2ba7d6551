// The PostgreSQL side of the database layer, against a throwaway cluster: values and types,
// errors in the words the table service maps, a lost connection, the schema, the pool and a
// server process. Its own test program: opening PostgreSQL switches the process's dialect.
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "db/database.hpp"
#include "db/dialect.hpp"
#include "db/migrations.hpp"
#include "db/pool.hpp"
#include "db/postgres.hpp"
#include "postgres_cluster.hpp"
#include "test_support.hpp"

using namespace pradelo::server;
using namespace pradelo::server::testing;

namespace {

// One cluster serves the whole suite, since starting a server is slow, while each test gets a
// database of its own, so tables made by one test cannot disturb another. Without a cluster the
// tests are skipped with the reason start() gave.
class PostgresTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string why;
        // Held as a raw pointer so that TearDownTestSuite decides when the server stops, instead
        // of the destruction of statics at exit.
        cluster_ = PostgresCluster::start(why).release();
        if (!cluster_) skipReason_ = new std::string(why);
    }
    static void TearDownTestSuite() {
        delete cluster_;
        cluster_ = nullptr;
    }
    void SetUp() override {
        if (!cluster_) GTEST_SKIP() << *skipReason_;
        // The counter outlives the fixture object, which is new for each test, so names run
        // test_1, test_2 and so on; a repeated name would make CREATE DATABASE fail.
        static int next = 0;
        url_ = cluster_->createDatabase("test_" + std::to_string(++next));
        location_ = db::Location{db::Kind::postgres, {}, url_};
    }
    // Each call gives a separate Database on the current test's own database.
    db::Database open() { return db::Database(location_, {}); }

    static inline PostgresCluster* cluster_ = nullptr;
    static inline std::string* skipReason_ = nullptr;
    std::string url_;
    db::Location location_;
};

TEST(PostgresPlaceholders, NumberedOutsideQuotesAndComments) {
    // In the second case the question marks in the literal, the quoted identifier and the comment
    // stay, and the newline ends the comment, so the last one becomes $2. In the third, the
    // doubled quote does not end the literal.
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT ? + ?", "SELECT $1 + $2"},
        {"SELECT '?', \"a?\", ? -- what?\n, ?", "SELECT '?', \"a?\", $1 -- what?\n, $2"},
        {"SELECT 'it''s ?' || ?", "SELECT 'it''s ?' || $1"},
    };
    for (const auto& [sql, expected] : cases) EXPECT_EQ(db::numberedPlaceholders(sql), expected) << sql;
}

TEST(DatabaseLocation, ParsesAndHidesThePassword) {
    EXPECT_EQ(db::parseLocation("sqlite:")->kind, db::Kind::sqlite);
    EXPECT_EQ(db::parseLocation("sqlite:/srv/p.db")->sqlitePath, "/srv/p.db");
    const auto postgres = db::parseLocation("postgres://app:secret@db:5432/pradelo");
    ASSERT_TRUE(postgres);
    EXPECT_EQ(postgres->kind, db::Kind::postgres);
    EXPECT_EQ(db::shownLocation(*postgres), "postgres://app:***@db:5432/pradelo");
    EXPECT_TRUE(db::parseLocation("postgresql://db/pradelo"));
    EXPECT_FALSE(db::parseLocation("mysql://db"));
    EXPECT_FALSE(db::parseLocation("postgres://"));
    EXPECT_FALSE(db::parseLocation("/srv/p.db"));
}

TEST_F(PostgresTest, ValuesKeepTheirTypesBothWays) {
    auto database = open();
    database.execute("CREATE TABLE t (i bigint, r double precision, s text, b boolean)");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through floating point
    // would return ...992. The text carries a quote and a question mark to show that bound values
    // are not rewritten, and the boolean column is given an integer.
    database.execute("INSERT INTO t VALUES (?, ?, ?, ?)", {std::int64_t{9007199254740993}, 0.1, std::string("é ' ?"), std::int64_t{1}});
    database.execute("INSERT INTO t VALUES (?, ?, ?, ?)", {nullptr, nullptr, nullptr, nullptr});
    const auto rows = database.records("SELECT i, r, s, b FROM t ORDER BY i NULLS LAST");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].integer("i"), 9007199254740993);
    EXPECT_EQ(rows[0].number("r"), 0.1);
    EXPECT_EQ(rows[0].text("s"), "é ' ?");
    EXPECT_TRUE(rows[0].flag("b"));
    EXPECT_TRUE(rows[1].isNull("i") && rows[1].isNull("s"));
    // A value whose type the statement alone does not give is sent as text.
    EXPECT_EQ(database.records("SELECT ? IS NULL AS missing", {nullptr}).front().integer("missing"), 1);
}

TEST_F(PostgresTest, ConstraintErrorsSpeakAsTheTableServiceReadsThem) {
    auto database = open();
    // Row c1 is the one the cases collide with. Each case breaks a single constraint, so the
    // expected message does not depend on the order of the server's checks; a refused insert
    // leaves nothing behind for the next case.
    database.executeScript(
        "CREATE TABLE p (id text PRIMARY KEY);"
        "CREATE TABLE c (id text PRIMARY KEY, p_id text REFERENCES p(id), a text NOT NULL, n bigint,"
        " CONSTRAINT c_n_check CHECK (n > 0), UNIQUE (a, n));"
        "INSERT INTO p VALUES ('p1'); INSERT INTO c VALUES ('c1', 'p1', 'x', 1);");
    const std::pair<const char*, const char*> cases[] = {
        {"INSERT INTO c VALUES ('c1', 'p1', 'y', 2)", "UNIQUE constraint failed: c.id"},
        {"INSERT INTO c VALUES ('c2', 'p1', 'x', 1)", "UNIQUE constraint failed: c.a, c.n"},
        {"INSERT INTO c VALUES ('c2', 'nobody', 'y', 2)", "FOREIGN KEY constraint failed"},
        {"INSERT INTO c VALUES ('c2', 'p1', 'y', 0)", "CHECK constraint failed: c_n_check"},
        {"INSERT INTO c VALUES ('c2', 'p1', NULL, 2)", "NOT NULL constraint failed: c.a"},
    };
    for (const auto& [sql, expected] : cases) {
        try {
            database.execute(sql);
            ADD_FAILURE() << sql << " was accepted";
        } catch (const db::DatabaseError& error) {
            // Only the end is compared, so the message may carry a prefix.
            EXPECT_TRUE(std::string(error.what()).ends_with(expected)) << error.what();
        }
    }
}

TEST_F(PostgresTest, ALostConnectionIsOpenedAgainOutsideATransaction) {
    auto database = open();
    database.execute("CREATE TABLE t (n bigint)");
    // The session is ended from the server side, so the client learns of it only at the next
    // statement, which must reconnect and still insert its row.
    cluster_->dropConnections();
    database.execute("INSERT INTO t VALUES (1)");
    {
        // Here a silent reconnect would be wrong: the insert of 2 is lost with the old session,
        // and carrying on would commit 3 without it. The error must reach the caller.
        db::Transaction transaction(database);
        database.execute("INSERT INTO t VALUES (2)");
        cluster_->dropConnections();
        EXPECT_THROW(database.execute("INSERT INTO t VALUES (3)"), db::DatabaseError);
    }
    // Only row 1 is left: 2 was rolled back with its session and 3 was refused. This query is
    // outside the transaction again, so it may reconnect.
    EXPECT_EQ(database.query("SELECT count(*) FROM t").front().front(), db::Value(std::int64_t{1}));
}

TEST_F(PostgresTest, TimeLimitStopsALongStatement) {
    auto database = open();
    // The limit is far below the five seconds of the sleep, so reaching ADD_FAILURE means that the
    // statement ran to its end.
    const db::TimeLimit limit(database, std::chrono::milliseconds(100));
    try {
        database.query("SELECT pg_sleep(5)");
        ADD_FAILURE() << "not stopped";
    } catch (const db::DatabaseError& error) {
        // Any other database error, such as a lost connection, must not pass for a time limit.
        EXPECT_TRUE(db::isTimeLimit(error)) << error.what();
    }
}

TEST_F(PostgresTest, SchemaAppliesOnceAndAnUnknownVersionIsRefused) {
    auto database = open();
    const auto& migrations = db::embeddedMigrations(db::Kind::postgres);
    // Both dialects must carry the same number of migrations, so adding one for SQLite alone fails
    // here.
    ASSERT_EQ(migrations.size(), db::embeddedMigrations(db::Kind::sqlite).size());
    EXPECT_EQ(db::runMigrations(database, migrations), static_cast<int>(migrations.size()));
    // The return value counts the migrations applied by this call, so a second run over the same
    // database gives 0.
    EXPECT_EQ(db::runMigrations(database, migrations), 0);
    // Same tables and columns as the SQLite schema; the hidden row key stays hidden.
    EXPECT_TRUE(db::dialect::tableExists(database, "patients"));
    // Each column is flattened to name:type:key position, where 0 means outside the primary key;
    // clinic_id and user_id are 1 and 2 of a composite key. The whole list is compared, so an
    // extra column or another order fails too.
    const auto columns = database.records(db::dialect::tableColumnsQuery(), {std::string("clinic_members")});
    std::vector<std::string> names;
    for (const auto& column : columns) names.push_back(column.text("name") + ":" + column.text("type") + ":" + column.text("key_position"));
    EXPECT_EQ(names, (std::vector<std::string>{"clinic_id:uuid_text:1", "user_id:uuid_text:2", "role:text:0",
                                               "created_at:timestamptz_text:0", "updated_at:timestamptz_text:0",
                                               "updated_by:uuid_text:0"}));
    // Records a version that the embedded migrations do not have; the run must then throw instead
    // of reporting nothing to do.
    database.execute("INSERT INTO schema_migrations (version, name, applied_at) VALUES (999, 'x', 'y')");
    EXPECT_THROW(db::runMigrations(database, migrations), db::DatabaseError);
}

TEST_F(PostgresTest, PoolLendsAtMostItsSize) {
    db::Pool pool(location_, {}, db::Durability::full, 1);
    std::atomic<bool> secondHad{false};
    // Declared outside the block so that the join comes after `first` is returned. Joining while
    // it is still held would wait forever, as the pool's single connection is taken.
    std::thread second;
    {
        auto first = pool.lease();
        second = std::thread([&] {
            auto lease = pool.lease();
            secondHad = true;
        });
        // Gives the second thread time to reach lease(). If it is slow to start, the check below
        // still passes, so load on the machine cannot cause a false failure.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(secondHad);
    }
    second.join();
    EXPECT_TRUE(secondHad);
}

TEST_F(PostgresTest, ServerAnswersHealthWithTheDatabaseKind) {
    TemporaryDir data;
    TemporaryDir client;
    ServerProcess server(data.path() / "data", client.path(), {"--database=" + url_, "--seed-dir=" + client.path().string()});
    const auto reply = httpRequest(server.port(), "GET", "/health");
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find(R"("database":"postgresql")"), std::string::npos) << reply.body;
}

// A small SQLite install: an account, a clinic with its member, a patient with a weight.
void fillSqliteInstall(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    db::Database source((folder / "pradelo.db").string());
    // The tables must exist before the script below can fill them.
    db::runMigrations(source, db::embeddedMigrations());
    source.executeScript(
        "INSERT INTO auth_users (id, email, password_hash, user_metadata) VALUES ('u1', 'vera@a.test', 'x', '{\"name\":\"Vera\"}');"
        "INSERT INTO clinics (id, name, created_by) VALUES ('c1', 'Clínica A', 'u1');"
        "INSERT INTO profiles (user_id, full_name) VALUES ('u1', 'Vera');"
        "INSERT INTO clinic_members (clinic_id, user_id, role) VALUES ('c1', 'u1', 'admin');"
        "INSERT INTO patients (id, clinic_id, name, species, active) VALUES ('p1', 'c1', 'Thor', 'cao', 1), ('p2', 'c1', 'Mia', 'gato', 0);"
        "INSERT INTO patient_weights (id, clinic_id, patient_id, measured_on, weight_kg) VALUES ('w1', 'c1', 'p1', '2026-04-01', 12.5);");
    // The key file lies beside the database, where migrate-data is expected to pick it up; the
    // copy test looks for the same 48 characters in the target.
    std::ofstream(folder / "jwt_secret") << std::string(48, 'k');
}

int migrateData(const std::string& from, const std::string& to) {
    const std::string command = std::string(PRADELO_SERVER_BINARY) + " migrate-data --from " + from + " --to " + to + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked; -1 stands
    // for a process that did not exit by itself, such as one ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(PostgresTest, MigrateDataCopiesAWholeInstallOnceIntoAnEmptyDatabase) {
    TemporaryDir install;
    fillSqliteInstall(install.path());
    const std::string from = "sqlite:" + (install.path() / "pradelo.db").string();
    ASSERT_EQ(migrateData(from, url_), 0);

    db::Database source((install.path() / "pradelo.db").string());
    auto target = open();
    // fillSqliteInstall puts nothing into breeds, so that comparison covers whatever rows the
    // migrations bring: they must be neither missing nor doubled after the copy.
    for (const std::string table : {"auth_users", "clinics", "clinic_members", "patients", "patient_weights", "breeds"}) {
        EXPECT_EQ(source.query("SELECT count(*) FROM " + table), target.query("SELECT count(*) FROM " + table)) << table;
    }
    const auto patient = target.records("SELECT name, active FROM patients WHERE id = 'p2'");
    ASSERT_EQ(patient.size(), 1u);
    EXPECT_EQ(patient.front().text("name"), "Mia");
    // SQLite holds this flag as the integer 0, so it checks the conversion of a false value.
    EXPECT_FALSE(patient.front().flag("active"));
    EXPECT_EQ(target.records("SELECT weight_kg FROM patient_weights").front().number("weight_kg"), 12.5);
    // Compared as exact text: a jsonb column, for one, would print a space after the colon.
    EXPECT_EQ(target.records("SELECT user_metadata FROM auth_users").front().text("user_metadata"), R"({"name":"Vera"})");
    // Row keys kept, and new rows continue after them.
    EXPECT_EQ(source.query("SELECT rowid FROM patients WHERE id = 'p2'"), target.query("SELECT rowid FROM patients WHERE id = 'p2'"));
    target.execute("INSERT INTO patients (id, clinic_id, name, species) VALUES ('p3', 'c1', 'Rex', 'cao')");
    // The copied rows bring their own keys, so the target's key generator must be moved past them.
    // With p1 and p2 at 1 and 2, p3 must get at least 3; an unmoved generator would start low and
    // fall behind or collide.
    EXPECT_GT(std::get<std::int64_t>(target.query("SELECT rowid FROM patients WHERE id = 'p3'").front().front()),
              std::get<std::int64_t>(target.query("SELECT rowid FROM patients WHERE id = 'p2'").front().front()));
    // The install's token key goes with it, so sessions stay valid.
    EXPECT_EQ(target.records("SELECT value FROM server_settings WHERE key = 'secret:jwt_secret'").front().text("value"), std::string(48, 'k'));

    // A target holding an install is refused, and keeps what it had.
    EXPECT_EQ(migrateData(from, url_), 1);
    // Three rows are p1 and p2 from the copy plus p3 added above; a target emptied and copied
    // again would show two.
    EXPECT_EQ(target.query("SELECT count(*) FROM patients").front().front(), db::Value(std::int64_t{3}));
}
