#pragma once
// Commits made durable together. Each commit of a database file takes a ticket after SQLite has
// written it (and released its lock); a commit is acknowledged only once a flush of the
// write-ahead log that started after its ticket has ended. Writers that commit while one flush
// runs share the next one, so a burst of inserts costs a few disk flushes instead of one each,
// and no acknowledged commit is lost in a power cut.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace pradelo::server::db {

class GroupFlush {
public:
    // One per database file in this process.
    static std::shared_ptr<GroupFlush> forDatabase(const std::string& path);

    explicit GroupFlush(std::string walPath) : walPath_(std::move(walPath)) {}
    std::uint64_t ticket();
    // Returns once the commit of `ticket` is on the disk; raises DatabaseError when the disk
    // refuses the flush.
    void awaitDurable(std::uint64_t ticket);

private:
    const std::string walPath_;
    std::mutex mutex_;
    std::condition_variable flushed_;
    std::uint64_t committed_ = 0;
    std::uint64_t durable_ = 0;
    bool flushing_ = false;
};

}  // namespace pradelo::server::db
