#include "db/database.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include <sqlite3.h>

#include "db/change_watch.hpp"
#include "db/dialect.hpp"
#include "db/group_flush.hpp"
#include "db/postgres.hpp"
#include "db/sql_functions.hpp"

namespace pradelo::server::db {

namespace {

// The write failures of the disk itself, as SQLite reports them.
bool isFailedWrite(int extended) {
    return extended == SQLITE_IOERR_WRITE || extended == SQLITE_IOERR_FSYNC || extended == SQLITE_IOERR_DIR_FSYNC ||
           extended == SQLITE_IOERR_TRUNCATE || extended == SQLITE_IOERR_SHMSIZE;
}

[[noreturn]] void fail(sqlite3* connection, std::string_view what) {
    const std::string message = std::string(what) + ": " + (connection ? sqlite3_errmsg(connection) : "sem conexão");
    const int extended = connection ? sqlite3_extended_errcode(connection) : SQLITE_ERROR;
    const int code = extended & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) throw BusyError(message);
    if (code == SQLITE_FULL) throw StorageError(StorageError::Kind::full, message);
    if (code == SQLITE_READONLY) throw StorageError(StorageError::Kind::readOnly, message);
    if (isFailedWrite(extended)) throw StorageError(StorageError::Kind::failing, message);
    throw DatabaseError(message);
}

}  // namespace

void throwWriteFailure(int error, const std::string& message) {
    if (error == ENOSPC || error == EDQUOT) throw StorageError(StorageError::Kind::full, message);
    if (error == EROFS) throw StorageError(StorageError::Kind::readOnly, message);
    throw StorageError(StorageError::Kind::failing, message);
}

Statement::Statement(sqlite3* connection, std::string_view sql) : connection_(connection) {
    if (sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK) {
        fail(connection, "erro ao preparar consulta");
    }
}

Statement::Statement(Database& owner, sqlite3_stmt* prepared, std::string sql)
    : connection_(owner.connection_), statement_(prepared), owner_(&owner), sql_(std::move(sql)) {}

Statement::~Statement() {
    if (!owner_) {
        sqlite3_finalize(statement_);
        return;
    }
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    owner_->keepPrepared(std::move(sql_), statement_);
}

Statement& Statement::bind(int index, const Value& value) {
    int result = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(value)) result = sqlite3_bind_null(statement_, index);
    if (const auto* integer = std::get_if<std::int64_t>(&value)) result = sqlite3_bind_int64(statement_, index, *integer);
    if (const auto* real = std::get_if<double>(&value)) result = sqlite3_bind_double(statement_, index, *real);
    if (const auto* text = std::get_if<std::string>(&value)) {
        result = sqlite3_bind_text(statement_, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    }
    if (result != SQLITE_OK) fail(connection_, "erro ao ligar parâmetro");
    return *this;
}

std::optional<Row> Statement::next() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_DONE) return std::nullopt;
    if (result != SQLITE_ROW) fail(connection_, "erro ao executar consulta");
    Row row;
    const int columns = sqlite3_column_count(statement_);
    row.reserve(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column) {
        switch (sqlite3_column_type(statement_, column)) {
            case SQLITE_NULL: row.emplace_back(nullptr); break;
            case SQLITE_INTEGER: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement_, column))); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(statement_, column)); break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
                row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))));
            }
        }
    }
    return row;
}

std::vector<std::string> Statement::columnNames() const {
    std::vector<std::string> names;
    const int columns = sqlite3_column_count(statement_);
    for (int column = 0; column < columns; ++column) names.emplace_back(sqlite3_column_name(statement_, column));
    return names;
}

void Statement::run() {
    while (next()) {
    }
}

namespace {

// SQLite's own busy timeout sleeps in steps of up to 100 ms; writers here hold the lock for
// well under a millisecond, so wait in short steps instead (about 2 s in all, the same bound
// as the wait for this process's own writers below).
int waitWhileBusy(void*, int attempts) {
    if (attempts >= 1000) return 0;
    const int micros = attempts < 6 ? 50 << attempts : 2000;
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    return 1;
}

using SteadyClock = std::chrono::steady_clock;

// Write transactions of this process take turns here before asking SQLite for the lock.
struct WriterTurn {
    std::timed_mutex mutex;
    std::atomic<int> waiting{0};
    std::atomic<SteadyClock::rep> takenAt{0};  // when the current writer got its turn
};

WriterTurn& writerTurn() {
    static WriterTurn turn;
    return turn;
}

constexpr auto writeWait = std::chrono::seconds(2);
// A turn held this long means something holds the lock (a stuck writer, another program).
constexpr auto stuckAfter = std::chrono::milliseconds(250);
// The server has at least four request threads: while the lock is stuck, two waiting writers
// are enough; the next ones are refused at once so reads and /health keep a thread.
constexpr int maxWaitingWhileStuck = 2;

std::unique_lock<std::timed_mutex> takeWriterTurn() {
    auto& turn = writerTurn();
    const auto now = SteadyClock::now();
    const auto takenAt = SteadyClock::time_point(SteadyClock::duration(turn.takenAt.load()));
    const bool stuck = takenAt != SteadyClock::time_point{} && now - takenAt > stuckAfter;
    if (stuck && turn.waiting.load() >= maxWaitingWhileStuck) throw BusyError("banco de dados ocupado: gravações em espera demais");
    ++turn.waiting;
    std::unique_lock lock(turn.mutex, std::defer_lock);
    const bool taken = lock.try_lock_for(writeWait);
    --turn.waiting;
    if (!taken) throw BusyError("banco de dados ocupado: a vez de gravar não chegou a tempo");
    turn.takenAt = SteadyClock::now().time_since_epoch().count();
    return lock;
}

// Writers of every process take turns on this lock inside their transaction, as SQLite's
// BEGIN IMMEDIATE makes them: checks that read before they write see no concurrent writer.
constexpr const char* postgresWriterTurn = "BEGIN; SET LOCAL lock_timeout = '2s'; SELECT pg_advisory_xact_lock(7207)";

}  // namespace

Database::Database(const std::string& path, Durability durability) { openSqlite(path, durability); }

Database::Database(const Location& location, const std::string& sqliteFile, Durability durability) {
    if (location.kind == Kind::postgres) {
        postgres_ = std::make_unique<PostgresConnection>(location.postgresUrl);
        // No update hook tells this process what another one changed: identities are read fresh.
        identityCachingOff();
        dialect::use(Kind::postgres);
        return;
    }
    openSqlite(location.sqlitePath.empty() ? sqliteFile : location.sqlitePath, durability);
}

void Database::openSqlite(const std::string& path, Durability durability) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &connection_, flags, nullptr) != SQLITE_OK) {
        const std::string message = "não foi possível abrir o banco de dados " + path + ": " + sqlite3_errmsg(connection_);
        sqlite3_close(connection_);
        throw DatabaseError(message);
    }
    sqlite3_busy_handler(connection_, waitWhileBusy, nullptr);
    sqlite3_limit(connection_, SQLITE_LIMIT_LENGTH, maxValueBytes);
    sqlite3_progress_handler(connection_, 1000, pastDeadline, this);
    addSqlFunctions(connection_);
    try {
        // WAL lets readers go on while one writer commits.
        if (query("PRAGMA journal_mode=WAL").empty() || journalMode() != "wal") {
            throw DatabaseError("o banco de dados " + path + " não aceitou o modo WAL");
        }
        // NORMAL: SQLite itself flushes the log only at checkpoints. With full durability each
        // commit is flushed before it is acknowledged, through the file's shared flush.
        execute("PRAGMA synchronous=NORMAL");
        if (durability == Durability::full) flush_ = GroupFlush::forDatabase(path);
        sqlite3_wal_hook(connection_, afterCommit, this);
        sqlite3_update_hook(connection_, afterRowChange, this);
        sqlite3_rollback_hook(connection_, afterRollback, this);
        execute("PRAGMA foreign_keys=ON");
    } catch (...) {
        sqlite3_close(connection_);
        throw;
    }
}

Database::~Database() {
    for (const auto& [sql, statement] : prepared_) sqlite3_finalize(statement);
    sqlite3_close(connection_);
}

Statement Database::prepare(std::string_view sql) {
    if (postgres_) throw DatabaseError("prepared statements are kept only on SQLite");
    std::string key(sql);
    if (const auto found = prepared_.find(key); found != prepared_.end()) {
        sqlite3_stmt* statement = found->second;
        prepared_.erase(found);  // in use: a nested use of the same text prepares its own
        return Statement(*this, statement, std::move(key));
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        fail(connection_, "erro ao preparar consulta");
    }
    return Statement(*this, statement, std::move(key));
}

// A bounded set: texts built per request (filters, column lists) must not grow it forever.
void Database::keepPrepared(std::string sql, sqlite3_stmt* statement) {
    constexpr std::size_t limit = 256;
    if (prepared_.size() >= limit || prepared_.contains(sql)) {
        sqlite3_finalize(statement);
        return;
    }
    prepared_.emplace(std::move(sql), statement);
}

std::vector<Row> Database::query(std::string_view sql, const std::vector<Value>& parameters) {
    if (postgres_) return postgres_->run(sql, parameters).rows;
    std::vector<Row> rows;
    {
        auto statement = prepare(sql);
        for (std::size_t i = 0; i < parameters.size(); ++i) statement.bind(static_cast<int>(i + 1), parameters[i]);
        while (auto row = statement.next()) rows.push_back(std::move(*row));
    }
    // A statement outside a transaction commits by itself: it is on the disk before it returns.
    if (!holdFlush_) awaitFlush();
    return rows;
}

std::vector<Record> Database::records(std::string_view sql, const std::vector<Value>& parameters) {
    std::vector<Record> records;
    if (postgres_) {
        auto result = postgres_->run(sql, parameters);
        records.reserve(result.rows.size());
        for (auto& row : result.rows) records.emplace_back(result.names, std::move(row));
        return records;
    }
    {
        auto statement = prepare(sql);
        for (std::size_t i = 0; i < parameters.size(); ++i) statement.bind(static_cast<int>(i + 1), parameters[i]);
        const auto names = std::make_shared<const std::vector<std::string>>(statement.columnNames());
        while (auto row = statement.next()) records.emplace_back(names, std::move(*row));
    }
    if (!holdFlush_) awaitFlush();
    return records;
}

// Called by SQLite after each commit, once the write lock is released. Taking over this hook
// also takes over the automatic checkpoint, done here as SQLite would (at 1000 pages).
int Database::afterCommit(void* database, sqlite3* connection, const char* name, int pages) {
    auto* self = static_cast<Database*>(database);
    if (self->identityTouched_) {
        self->identityTouched_ = false;
        identityChanged();
    }
    if (self->flush_) self->unflushedTicket_ = self->flush_->ticket();
    if (pages >= 1000) sqlite3_wal_checkpoint_v2(connection, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

void Database::afterRowChange(void* database, int, const char*, const char* table, sqlite3_int64) {
    auto* self = static_cast<Database*>(database);
    if (!self->identityTouched_ && isIdentityTable(table)) self->identityTouched_ = true;
}

void Database::afterRollback(void* database) { static_cast<Database*>(database)->identityTouched_ = false; }

void Database::awaitFlush() {
    if (unflushedTicket_ == 0) return;
    const auto ticket = unflushedTicket_;
    unflushedTicket_ = 0;
    flush_->awaitDurable(ticket);
}

void Database::leaveFlushToAnswer() {
    if (unflushedTicket_ == 0) return;
    if (!db::leaveFlushToAnswer(flush_, unflushedTicket_)) return awaitFlush();
    unflushedTicket_ = 0;
}

void Database::execute(std::string_view sql, const std::vector<Value>& parameters) { query(sql, parameters); }

void Database::executeScript(const std::string& script) {
    if (postgres_) return postgres_->executeScript(script);
    char* error = nullptr;
    if (sqlite3_exec(connection_, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "erro desconhecido";
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

std::string Database::journalMode() {
    if (postgres_) return "postgresql";
    const auto rows = query("PRAGMA journal_mode");
    return rows.empty() ? "" : std::get<std::string>(rows.front().front());
}

int Database::pastDeadline(void* database) {
    const auto deadline = static_cast<Database*>(database)->deadline_;
    return deadline != std::chrono::steady_clock::time_point{} && std::chrono::steady_clock::now() > deadline ? 1 : 0;
}

TimeLimit::TimeLimit(Database& database, std::chrono::milliseconds limit) : database_(database) {
    database_.deadline_ = std::chrono::steady_clock::now() + limit;
    if (database_.postgres_) database_.executeScript("SET statement_timeout = " + std::to_string(limit.count()));
}

TimeLimit::~TimeLimit() {
    database_.deadline_ = {};
    if (!database_.postgres_) return;
    try {
        database_.executeScript("SET statement_timeout = 0");
    } catch (const DatabaseError&) {
        // A lost connection: the next statement opens a new one, without the limit.
    }
}

bool isTimeLimit(const DatabaseError& error) { return std::string_view(error.what()).ends_with(": interrupted"); }

bool isTooLarge(const DatabaseError& error) { return std::string_view(error.what()).ends_with(": string or blob too big"); }

Transaction::Transaction(Database& database) : database_(database), turn_(takeWriterTurn()) {
    try {
        if (database_.postgres_) database_.executeScript(postgresWriterTurn);
        else database_.execute("BEGIN IMMEDIATE");
    } catch (...) {
        writerTurn().takenAt = 0;
        throw;
    }
}

Transaction::~Transaction() {
    if (!open_) return;
    try {
        database_.execute("ROLLBACK");
    } catch (const DatabaseError&) {
        // The connection already rolled back (for example after a failed COMMIT).
    }
    writerTurn().takenAt = 0;
}

void Transaction::commit() {
    commitUnflushed();
    database_.awaitFlush();
}

void Transaction::commitBeforeAnswer() {
    commitUnflushed();
    database_.leaveFlushToAnswer();
}

void Transaction::commitUnflushed() {
    database_.holdFlush_ = true;
    try {
        database_.execute("COMMIT");
    } catch (...) {
        database_.holdFlush_ = false;
        throw;
    }
    database_.holdFlush_ = false;
    open_ = false;
    // The next writer may commit while this one waits for the disk: they share a flush.
    writerTurn().takenAt = 0;
    turn_.unlock();
}

}  // namespace pradelo::server::db
