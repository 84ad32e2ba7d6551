/*
 * Runs six threads against one database file and counts the rows they leave behind. Each thread
 * opens its own connection, so the threads share only the file and the path.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "db/database.hpp"
#include "test_support.hpp"

using namespace pradelo::server;

namespace {

// Writers on their own connections, in transactions and single statements at once: every
// acknowledged commit is there afterwards, and none waits on another's flush for good.
TEST(GroupFlush, EveryWriterAtOnceGetsItsCommitsAcknowledged) {
    pradelo::server::testing::TemporaryDir dir;
    const std::string path = (dir.path() / "flush.db").string();
    // This temporary connection closes at the end of the statement, before any writer starts.
    db::Database(path).execute("CREATE TABLE notes (writer INTEGER, n INTEGER)");
    constexpr int writers = 6;
    constexpr int commits = 40;
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer) {
        // The writer number is copied because the loop variable changes while the thread runs; the
        // path outlives the threads through the joins below.
        threads.emplace_back([&, writer] {
            db::Database database(path);
            for (int n = 0; n < commits; ++n) {
                // Even numbers commit an explicit transaction, odd ones rely on the statement's
                // own commit.
                if (n % 2 == 0) {
                    db::Transaction transaction(database);
                    database.execute("INSERT INTO notes VALUES (?, ?)", {std::int64_t{writer}, std::int64_t{n}});
                    transaction.commit();
                } else {
                    database.execute("INSERT INTO notes VALUES (?, ?)", {std::int64_t{writer}, std::int64_t{n}});
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    db::Database reader(path);
    EXPECT_EQ(reader.query("SELECT count(*) FROM notes").front().front(), db::Value(std::int64_t{writers * commits}));
    // SQLite reports 1 for synchronous NORMAL.
    EXPECT_EQ(reader.query("PRAGMA synchronous").front().front(), db::Value(std::int64_t{1}));
}

}  // namespace
