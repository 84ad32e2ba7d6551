#pragma once
// Values read from the identity tables (a session row, a caller's memberships and roles), kept
// per process by session id. An entry serves only while identityGeneration() has not moved
// since it was read, so a role changed, a membership removed, a sign-out, a session ended by
// refresh-token reuse or a factor or password change is seen by the very next request.
// The generation is taken before the rows are read: a change that commits meanwhile leaves
// the entry already stale instead of hiding the change.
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
    explicit IdentityCache(std::size_t capacity = 8192) : capacity_(capacity) {}

    // The cached value for `key`, or what `load` reads (kept when it gives a value).
    std::optional<Value> find(const std::string& key, const std::function<std::optional<Value>()>& load) {
        const std::uint64_t generation = identityGeneration();
        {
            const std::lock_guard lock(mutex_);
            if (generation != generation_) {
                entries_.clear();
                generation_ = generation;
            } else if (const auto found = entries_.find(key); found != entries_.end()) {
                return found->second;
            }
        }
        auto loaded = load();
        if (!loaded) return loaded;
        const std::lock_guard lock(mutex_);
        if (generation_ == generation && identityGeneration() == generation) {
            // A full map is emptied rather than aged: sessions come back one query each.
            if (entries_.size() >= capacity_) entries_.clear();
            entries_.insert_or_assign(key, *loaded);
        }
        return loaded;
    }

private:
    const std::size_t capacity_;
    std::mutex mutex_;
    std::uint64_t generation_ = 0;
    std::unordered_map<std::string, Value> entries_;
};

}  // namespace pradelo::server::db
