#pragma once
// Counts attempts per key (an address, an account) in a fixed window; past the limit the
// key is refused until its window ends.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "db/shared_windows.hpp"

namespace pradelo::server::auth {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(int limit, std::chrono::seconds window) : limit_(limit), window_(window) {}

    // Counts one attempt; false when the key already used its attempts in this window.
    bool allow(const std::string& key, Clock::time_point now = Clock::now());
    // Whether the key may still try, without counting.
    bool open(const std::string& key, Clock::time_point now = Clock::now());
    void reset(const std::string& key);
    // Counts in the database every process shares instead of this process's memory.
    void share(std::shared_ptr<db::SharedWindows> store, std::string name) {
        shared_ = std::move(store);
        name_ = std::move(name);
    }

private:
    struct Window {
        Clock::time_point start;
        int count = 0;
    };
    void prune(Clock::time_point now);

    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
    const int limit_;
    const std::chrono::seconds window_;
    Clock::time_point lastPrune_{};
    std::shared_ptr<db::SharedWindows> shared_;
    std::string name_;
};

}  // namespace pradelo::server::auth
