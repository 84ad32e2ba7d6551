#include "db/pool.hpp"

namespace pradelo::server::db {

Pool::Lease Pool::lease() {
    {
        std::unique_lock lock(mutex_);
        if (bounded()) returned_.wait(lock, [&] { return !idle_.empty() || opened_ < size_; });
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(connection));
        }
        ++opened_;
    }
    try {
        return Lease(*this, std::make_unique<Database>(location_, sqlitePath_, durability_));
    } catch (...) {
        const std::lock_guard lock(mutex_);
        --opened_;
        returned_.notify_one();
        throw;
    }
}

void Pool::giveBack(std::unique_ptr<Database> connection) {
    {
        const std::lock_guard lock(mutex_);
        idle_.push_back(std::move(connection));
    }
    returned_.notify_one();
}

}  // namespace pradelo::server::db
