#pragma once
// Attempt windows kept in the database (PostgreSQL), so every server process counts the same
// attempts: fifty wrong passwords spread over two processes are limited as fifty on one. The
// window runs on the database's clock, the one clock the processes share.
#include <atomic>
#include <chrono>
#include <string>

namespace pradelo::server::db {

class Pool;

class SharedWindows {
public:
    explicit SharedWindows(Pool& pool) : pool_(pool) {}

    // Counts one attempt of `key` in the window `name`; false when it already used `limit`.
    bool allow(const std::string& name, const std::string& key, int limit, std::chrono::seconds window);
    // Whether the key may still try, without counting.
    bool open(const std::string& name, const std::string& key, int limit, std::chrono::seconds window);
    void reset(const std::string& name, const std::string& key);

private:
    Pool& pool_;
    std::atomic<std::chrono::steady_clock::rep> lastPrune_{0};
};

}  // namespace pradelo::server::db
