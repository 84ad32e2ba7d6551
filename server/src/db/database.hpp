#pragma once
// A connection to the database (SQLite with prepared statements, or PostgreSQL). Values reach
// SQL only as bound parameters; sql text passed here is always the program's own.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "db/location.hpp"
#include "db/record.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace pradelo::server::db {

class GroupFlush;
class PostgresConnection;

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The write lock stayed taken (by this process's writers or another program) past the wait a
// request may spend on it: the caller answers "try again shortly" instead of holding a thread.
class BusyError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// The disk refused a write: full, read-only, or failing. The statement's transaction kept
// nothing; reads go on, and writes work again as soon as the disk takes them.
class StorageError : public DatabaseError {
public:
    enum class Kind { full, readOnly, failing };
    StorageError(Kind kind, const std::string& message) : DatabaseError(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The storage error for an operating-system failure of a write (errno), else nothing.
[[noreturn]] void throwWriteFailure(int error, const std::string& message);

// What a client is told to wait before trying a refused write again.
inline constexpr int busyRetrySeconds = 1;


class Database;

class Statement {
public:
    Statement(sqlite3* connection, std::string_view sql);
    // A statement the connection keeps prepared: handed back to it, reset, when done.
    Statement(Database& owner, sqlite3_stmt* prepared, std::string sql);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, const Value& value);  // index starts at 1
    // Steps once; returns the row, or nothing when the statement is done.
    std::optional<Row> next();
    // The result's column names, in order (their alias where the query gives one).
    std::vector<std::string> columnNames() const;
    void run();  // steps to the end, ignoring rows

private:
    sqlite3* connection_;
    sqlite3_stmt* statement_ = nullptr;
    Database* owner_ = nullptr;
    std::string sql_;
};

// How a commit reaches the disk. full: a commit the server acknowledged survives a power cut or
// an operating-system crash (commits made at the same moment share one flush, see GroupFlush).
// normal: the file stays consistent, but the last moments of commits may be lost in such a cut
// (faster on slow disks; an explicit choice of the installer).
enum class Durability { full, normal };

class Database {
public:
    // Opens (creating when absent) the file in WAL mode with foreign keys on.
    explicit Database(const std::string& path, Durability durability = Durability::full);
    // A SQLite file (its path in the location, else `sqliteFile`) or a PostgreSQL database.
    Database(const Location& location, const std::string& sqliteFile, Durability durability = Durability::full);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    Kind kind() const { return postgres_ ? Kind::postgres : Kind::sqlite; }
    // Statements are kept prepared per connection and reused by their text (SQLite only).
    Statement prepare(std::string_view sql);
    std::vector<Row> query(std::string_view sql, const std::vector<Value>& parameters = {});
    // The same rows, read by column name.
    std::vector<Record> records(std::string_view sql, const std::vector<Value>& parameters = {});
    void execute(std::string_view sql, const std::vector<Value>& parameters = {});
    // Runs a script of several statements (the program's own schema files only).
    void executeScript(const std::string& script);
    std::string journalMode();

    // No text or blob, stored or built by a query (a REST answer is one), grows past this.
    static constexpr int maxValueBytes = 32 * 1024 * 1024;

private:
    friend class Statement;
    friend class TimeLimit;
    friend class Transaction;
    void keepPrepared(std::string sql, sqlite3_stmt* statement);
    static int pastDeadline(void* database);

    void openSqlite(const std::string& path, Durability durability);

    sqlite3* connection_ = nullptr;
    std::unique_ptr<PostgresConnection> postgres_;  // set on PostgreSQL, connection_ stays empty
    std::unordered_map<std::string, sqlite3_stmt*> prepared_;
    std::chrono::steady_clock::time_point deadline_{};  // none when at the epoch
    // Full durability: the file's shared flush, and this connection's commit not yet flushed
    // (waited for when the statement returns, or by Transaction::commit after it lets go of the
    // writers' turn, so the next writer can join the same flush).
    std::shared_ptr<GroupFlush> flush_;
    std::uint64_t unflushedTicket_ = 0;
    bool holdFlush_ = false;
    static int afterCommit(void* database, sqlite3* connection, const char* name, int pages);
    // A row of an identity table changed in the open transaction: the commit moves
    // identityGeneration() (see change_watch.hpp).
    bool identityTouched_ = false;
    static void afterRowChange(void* database, int operation, const char* schema, const char* table, long long rowid);
    static void afterRollback(void* database);
    void awaitFlush();
    // The same wait, left to the request's answer when the listener takes it (see GroupFlush).
    void leaveFlushToAnswer();
};

// While it lives, statements on the connection stop ("interrupted") once the time is up: a
// request built to make SQLite work for minutes holds a connection for seconds at most.
class TimeLimit {
public:
    TimeLimit(Database& database, std::chrono::milliseconds limit);
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;
    ~TimeLimit();

private:
    Database& database_;
};

// Whether the error is a statement stopped by a TimeLimit, or a value past maxValueBytes.
bool isTimeLimit(const DatabaseError& error);
bool isTooLarge(const DatabaseError& error);

// BEGIN IMMEDIATE … COMMIT, rolled back when the scope ends without commit().
class Transaction {
public:
    explicit Transaction(Database& database);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    // Commits and returns once the commit is on the disk.
    void commit();
    // Commits; the request's answer waits for the disk instead of this thread. Only for a
    // request whose handler, after this, just builds its answer: nothing it does next may
    // depend on the commit surviving a crash (a file removed, a message sent).
    void commitBeforeAnswer();

private:
    void commitUnflushed();
    Database& database_;
    std::unique_lock<std::timed_mutex> turn_;
    bool open_ = true;
};

}  // namespace pradelo::server::db
