/*
 * Hands out the connection given back last, or opens a new one when none is idle, so a lease never
 * waits for another lease to end.
 */
#include "db/pool.hpp"

namespace pradelo::server::db {

Pool::Lease Pool::lease() {
    {
        const std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(connection));
        }
    }
    return Lease(*this, std::make_unique<Database>(path_, durability_));
}

void Pool::giveBack(std::unique_ptr<Database> connection) {
    const std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

}  // namespace pradelo::server::db
