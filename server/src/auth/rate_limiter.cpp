/*
 * Counts attempts per key in fixed windows that start at the key's first counted attempt. When a
 * shared store is set, calls go there before the local lock and table are touched; otherwise one
 * mutex guards the map. allow counts, open only looks, and reset forgets a key.
 */
#include "auth/rate_limiter.hpp"

namespace pradelo::server::auth {

bool RateLimiter::allow(const std::string& key, Clock::time_point now) {
    if (shared_) return shared_->allow(name_, key, limit_, window_);
    const std::lock_guard lock(mutex_);
    prune(now);
    auto& window = windows_[key];
    // A count of 0 marks an entry operator[] has just created, whose start is not yet meaningful.
    if (window.count == 0 || now - window.start >= window_) window = {now, 0};
    // With a limit of 3, the fourth attempt finds count 3 and is refused; refusals neither add to
    // the count nor extend the window.
    if (window.count >= limit_) return false;
    ++window.count;
    return true;
}

bool RateLimiter::open(const std::string& key, Clock::time_point now) {
    if (shared_) return shared_->open(name_, key, limit_, window_);
    const std::lock_guard lock(mutex_);
    const auto found = windows_.find(key);
    if (found == windows_.end() || now - found->second.start >= window_) return true;
    return found->second.count < limit_;
}

void RateLimiter::reset(const std::string& key) {
    if (shared_) return shared_->reset(name_, key);
    const std::lock_guard lock(mutex_);
    windows_.erase(key);
}

// Forgets ended windows now and then, so the table cannot grow without bound.
void RateLimiter::prune(Clock::time_point now) {
    if (now - lastPrune_ < window_) return;
    lastPrune_ = now;
    std::erase_if(windows_, [&](const auto& entry) { return now - entry.second.start >= window_; });
}

}  // namespace pradelo::server::auth
