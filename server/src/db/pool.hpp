#pragma once
// Connections lent one per request: a SQLite connection is used by one thread at a time,
// and a transaction never mixes with another request's statements.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace pradelo::server::db {

class Pool {
public:
    explicit Pool(std::string path, Durability durability = Durability::full) : path_(std::move(path)), durability_(durability) {}

    class Lease {
    public:
        Lease(Pool& pool, std::unique_ptr<Database> connection) : pool_(&pool), connection_(std::move(connection)) {}
        Lease(Lease&&) = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (connection_) pool_->giveBack(std::move(connection_));
        }
        Database& operator*() const { return *connection_; }
        Database* operator->() const { return connection_.get(); }

    private:
        Pool* pool_;
        std::unique_ptr<Database> connection_;
    };

    Lease lease();

private:
    void giveBack(std::unique_ptr<Database> connection);

    std::string path_;
    Durability durability_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Database>> idle_;
};

}  // namespace pradelo::server::db
