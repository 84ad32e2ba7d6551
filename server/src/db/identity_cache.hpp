#pragma once
// Values read from the identity tables (a session row, a caller's memberships and roles), kept
// per process by session id. An entry serves only while identityGeneration() has not moved
// since it was read, so a role changed, a membership removed, a sign-out, a session ended by
// refresh-token reuse or a factor or password change is seen by the very next request.
// The generation is taken before the rows are read: a change that commits meanwhile leaves
// the entry already stale instead of hiding the change. Changes made outside this process (by
// hand, by another program on the same file) are not seen by the generation: entries also end
// after maxAge.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "db/change_watch.hpp"

namespace pradelo::server::db {

template <class Value>
class IdentityCache {
public:
    static constexpr auto maxAge = std::chrono::seconds(30);

    explicit IdentityCache(std::size_t capacity = 8192) : capacity_(capacity) {}

    // The cached value for `key`, or what `load` reads (kept when it gives a value).
    std::optional<Value> find(const std::string& key, const std::function<std::optional<Value>()>& load) {
        const std::uint64_t generation = identityGeneration();
        const auto now = std::chrono::steady_clock::now();
        {
            const std::lock_guard lock(mutex_);
            if (generation > generation_) {
                entries_.clear();
                generation_ = generation;
            } else if (generation == generation_) {
                if (const auto found = entries_.find(key); found != entries_.end()) {
                    if (now - found->second.readAt < maxAge) return found->second.value;
                    entries_.erase(found);
                }
            }
            // Older than what another thread already saw: read, and keep nothing (below).
        }
        auto loaded = load();
        if (!loaded) return loaded;
        const std::lock_guard lock(mutex_);
        if (generation_ == generation && identityGeneration() == generation) {
            // A full map is emptied rather than aged: sessions come back one query each.
            if (entries_.size() >= capacity_) entries_.clear();
            entries_.insert_or_assign(key, Entry{*loaded, now});
        }
        return loaded;
    }

private:
    struct Entry {
        Value value;
        std::chrono::steady_clock::time_point readAt;
    };
    const std::size_t capacity_;
    std::mutex mutex_;
    std::uint64_t generation_ = 0;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace pradelo::server::db
