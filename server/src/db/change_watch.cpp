#include "db/change_watch.hpp"

#include <array>
#include <atomic>

namespace pradelo::server::db {

namespace {

// Every table an identity or rights lookup reads. A clinic's deletion reaches clinic_members
// through its foreign key, and SQLite reports those cascaded deletions as well.
constexpr std::array<std::string_view, 8> identityTables = {
    "auth_sessions",  "auth_users",        "auth_factors",    "clinic_members",
    "food_editors",   "content_reviewers", "platform_admins", "clinics",
};

std::atomic<std::uint64_t> generation{1};
std::atomic<bool> cachingOff{false};

}  // namespace

bool isIdentityTable(std::string_view table) {
    for (const auto name : identityTables) {
        if (name == table) return true;
    }
    return false;
}

std::uint64_t identityGeneration() {
    if (cachingOff.load(std::memory_order_relaxed)) return generation.fetch_add(1, std::memory_order_acq_rel) + 1;
    return generation.load(std::memory_order_acquire);
}

void identityChanged() { generation.fetch_add(1, std::memory_order_acq_rel); }

void identityCachingOff() { cachingOff.store(true, std::memory_order_relaxed); }

}  // namespace pradelo::server::db
