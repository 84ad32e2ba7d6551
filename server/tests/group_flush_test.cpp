#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "db/database.hpp"
#include "db/group_flush.hpp"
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

// A commit left to its answer is in the file at once, and the answer is told when the flush
// that carries it is done; outside a request the committing thread waits itself.
TEST(GroupFlush, ACommitLeftToItsAnswerIsReportedDurableByTheFlusher) {
    pradelo::server::testing::TemporaryDir dir;
    const std::string path = (dir.path() / "answer.db").string();
    db::Database database(path);
    database.execute("CREATE TABLE notes (n INTEGER)");
    db::PendingFlush pending;
    {
        db::FlushHandOff handOff;
        db::Transaction transaction(database);
        database.execute("INSERT INTO notes VALUES (1)");
        transaction.commitBeforeAnswer();
        pending = handOff.take();
    }
    ASSERT_TRUE(pending);
    EXPECT_EQ(db::Database(path).query("SELECT count(*) FROM notes").front().front(), db::Value(std::int64_t{1}));
    std::promise<bool> told;
    pending.flush->whenDurable(pending.ticket, [&told](bool ok) { told.set_value(ok); });
    EXPECT_TRUE(told.get_future().get());

    // No listener on this thread: nothing is left behind for a later answer.
    db::Transaction transaction(database);
    database.execute("INSERT INTO notes VALUES (2)");
    transaction.commitBeforeAnswer();
    db::FlushHandOff later;
    EXPECT_FALSE(later.take());
}

// A log the disk will not flush: the waiting thread and the waiting answer both hear of it.
TEST(GroupFlush, ARefusedFlushIsReportedToEveryKindOfWaiter) {
    db::GroupFlush flush("/dev/null/not-a-folder/db-wal");
    EXPECT_THROW(flush.awaitDurable(flush.ticket()), db::StorageError);
    std::promise<bool> told;
    flush.whenDurable(flush.ticket(), [&told](bool ok) { told.set_value(ok); });
    EXPECT_FALSE(told.get_future().get());
}

}  // namespace
