#pragma once
// Connections lent one per request: a connection is used by one thread at a time, and a
// transaction never mixes with another request's statements. On PostgreSQL the pool holds at
// most `size` connections (the database server's own limit is shared by every process); a
// request finding them all lent waits for one.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "db/location.hpp"

namespace pradelo::server::db {

class Pool {
public:
    explicit Pool(std::string path, Durability durability = Durability::full) : sqlitePath_(std::move(path)), durability_(durability) {}
    Pool(Location location, std::string sqlitePath, Durability durability, int size)
        : location_(std::move(location)), sqlitePath_(std::move(sqlitePath)), durability_(durability), size_(size) {}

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
    Kind kind() const { return location_.kind; }

private:
    void giveBack(std::unique_ptr<Database> connection);
    bool bounded() const { return location_.kind == Kind::postgres; }

    Location location_;
    std::string sqlitePath_;
    Durability durability_;
    int size_ = 0;
    int opened_ = 0;  // connections in existence (PostgreSQL)
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Database>> idle_;
};

}  // namespace pradelo::server::db
