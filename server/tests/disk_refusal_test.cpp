/*
 * Checks how refused disk writes surface: as a db::StorageError with a kind, and from there as the
 * status and message that restErrorFrom gives. Real SQLite limits provoke the database errors,
 * while plain errno values stand for failed file writes.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "db/database.hpp"
#include "rest/database_errors.hpp"
#include "test_support.hpp"

using namespace pradelo::server;

namespace {

// A database that reached its size (SQLite's page limit stands in for a full disk): the write is
// refused as storage full, answered 507 with the message the client shows, the transaction kept
// nothing, reads go on, and writes work again once there is room.
TEST(DiskRefusal, AFullDatabaseRefusesTheWriteAndKeepsNothingOfIt) {
    pradelo::server::testing::TemporaryDir dir;
    db::Database database((dir.path() / "full.db").string());
    database.execute("CREATE TABLE notes (body TEXT)");
    database.execute("INSERT INTO notes VALUES ('antes')");
    // The limit is set to the pages already in use, so the file cannot grow. A small row may still
    // fit into a page that has room, but the 65536-byte text needs new ones.
    const auto pages = std::get<std::int64_t>(database.query("PRAGMA page_count").front().front());
    database.execute("PRAGMA max_page_count = " + std::to_string(pages));
    const std::string large(64 * 1024, 'x');
    try {
        // The transaction lives inside the try block, so it is destroyed while the exception
        // unwinds and is over before the rows are counted below.
        db::Transaction transaction(database);
        // Written first so that the test covers a partly done transaction: this row must vanish
        // too, even if its own insert succeeded.
        database.execute("INSERT INTO notes VALUES ('durante')");
        database.execute("INSERT INTO notes VALUES (?)", {large});
        transaction.commit();
        FAIL() << "the write went through";
    } catch (const db::StorageError& error) {
        EXPECT_EQ(error.kind(), db::StorageError::Kind::full);
        const auto refusal = rest::restErrorFrom(error, nullptr);
        EXPECT_EQ(refusal.status, http::Status::insufficient_storage);
        EXPECT_EQ(refusal.code, "53100");
        EXPECT_EQ(refusal.message, "O servidor está sem espaço em disco: nada foi gravado. Libere espaço no servidor e tente de novo.");
    }
    // Only 'antes' is left. The query also shows that the same connection still reads after the
    // refusal.
    EXPECT_EQ(database.query("SELECT count(*) FROM notes").front().front(), db::Value(std::int64_t{1}));
    // Raises the limit far above the present size; the same large text then goes in as the second
    // row.
    database.execute("PRAGMA max_page_count = 1073741823");
    database.execute("INSERT INTO notes VALUES (?)", {large});
    EXPECT_EQ(database.query("SELECT count(*) FROM notes").front().front(), db::Value(std::int64_t{2}));
}

TEST(DiskRefusal, AReadOnlyDatabaseAndFailedFileWritesAreStorageRefusals) {
    pradelo::server::testing::TemporaryDir dir;
    db::Database database((dir.path() / "ro.db").string());
    database.execute("CREATE TABLE notes (body TEXT)");
    // Makes SQLite refuse writes on this connection, so no file permissions need changing.
    database.execute("PRAGMA query_only = ON");
    try {
        database.execute("INSERT INTO notes VALUES ('x')");
        FAIL() << "the write went through";
    } catch (const db::StorageError& error) {
        EXPECT_EQ(error.kind(), db::StorageError::Kind::readOnly);
        const auto refusal = rest::restErrorFrom(error, nullptr);
        EXPECT_EQ(refusal.status, http::Status::service_unavailable);
        EXPECT_EQ(refusal.message, "O servidor não consegue gravar no disco agora: nada foi gravado. Tente de novo em instantes.");
    }
    struct Case { int error; db::StorageError::Kind kind; };
    // A used-up quota counts as full, just like a full disk. A read-only file system has its own
    // kind, and the other two errors fall under failing.
    for (const auto& [error, kind] : {Case{ENOSPC, db::StorageError::Kind::full}, Case{EDQUOT, db::StorageError::Kind::full},
                                      Case{EROFS, db::StorageError::Kind::readOnly}, Case{EFBIG, db::StorageError::Kind::failing},
                                      Case{EIO, db::StorageError::Kind::failing}}) {
        try {
            db::throwWriteFailure(error, "arquivo");
        } catch (const db::StorageError& refused) {
            EXPECT_EQ(refused.kind(), kind) << error;
        }
    }
}

}  // namespace
