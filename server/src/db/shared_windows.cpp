/*
 * Counts attempts in one database row per name and key, so processes sharing the database share
 * the count. Counting happens inside a single upsert, while checking only reads and resetting
 * deletes the row. Each call leases its own connection; the one state kept in memory is the time
 * of the last pruning.
 */
#include "db/shared_windows.hpp"

#include "db/pool.hpp"

namespace pradelo::server::db {

namespace {

// clock_timestamp() keeps moving inside a transaction, where now() would stay at its start.
constexpr const char* nowMs = "CAST(extract(epoch FROM clock_timestamp()) * 1000 AS bigint)";

}  // namespace

bool SharedWindows::allow(const std::string& name, const std::string& key, int limit, std::chrono::seconds window) {
    auto database = pool_.lease();
    const auto windowMs = static_cast<std::int64_t>(std::chrono::milliseconds(window).count());
    // Ended windows are forgotten now and then, so the table stays small.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    auto last = lastPrune_.load();
    // The exchange succeeds for one thread only, so concurrent callers in this process don't all
    // prune.
    if (now - std::chrono::steady_clock::duration(last) > window && lastPrune_.compare_exchange_strong(last, now.count())) {
        // With a 300 s window, rows that started at least 86400 s (300 * 288) ago go.
        database->execute(std::string("DELETE FROM pradelo_internal.rate_windows WHERE started_ms <= ") + nowMs + " - ? * 288",
                          {windowMs});
    }
    // One statement: a refused attempt does not count, and does not move the window.
    const std::string sql = std::string("INSERT INTO pradelo_internal.rate_windows AS w (name, key, started_ms, count) VALUES (?, ?, ") +
                            nowMs + ", 1) ON CONFLICT (name, key) DO UPDATE SET "
                            "count = CASE WHEN w.started_ms <= " + nowMs + " - ? THEN 1 ELSE LEAST(w.count + 1, ?) END, "
                            "started_ms = CASE WHEN w.started_ms <= " + nowMs + " - ? THEN " + nowMs + " ELSE w.started_ms END "
                            "RETURNING count";
    // The count stops at limit + 1: with limit 5, the fifth attempt returns 5 and passes, later
    // ones return 6 and fail.
    const auto rows = database->query(sql, {name, key, windowMs, static_cast<std::int64_t>(limit + 1), windowMs});
    return std::get<std::int64_t>(rows.front().front()) <= limit;
}

bool SharedWindows::open(const std::string& name, const std::string& key, int limit, std::chrono::seconds window) {
    auto database = pool_.lease();
    const auto rows = database->query(std::string("SELECT 1 FROM pradelo_internal.rate_windows WHERE name = ? AND key = ? AND count >= ? AND started_ms > ") +
                                          nowMs + " - ?",
                                      {name, key, static_cast<std::int64_t>(limit), static_cast<std::int64_t>(std::chrono::milliseconds(window).count())});
    return rows.empty();
}

void SharedWindows::reset(const std::string& name, const std::string& key) {
    auto database = pool_.lease();
    database->execute("DELETE FROM pradelo_internal.rate_windows WHERE name = ? AND key = ?", {name, key});
}

}  // namespace pradelo::server::db
