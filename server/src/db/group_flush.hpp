#pragma once
// Commits made durable together. Each commit of a database file takes a ticket after SQLite has
// written it (and released its lock); a commit is acknowledged only once a flush of the
// write-ahead log that started after its ticket has ended. Writers that commit while one flush
// runs share the next one, so a burst of inserts costs a few disk flushes instead of one each,
// and no acknowledged commit is lost in a power cut.
//
// A request whose handler has nothing left to do after its commit need not hold its thread
// while the disk works: it leaves the wait to its answer (leaveFlushToAnswer), and the listener
// sends that answer once the file's flusher thread reports the flush done (FlushHandOff).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pradelo::server::db {

class GroupFlush {
public:
    // One per database file in this process.
    static std::shared_ptr<GroupFlush> forDatabase(const std::string& path);

    explicit GroupFlush(std::string walPath) : walPath_(std::move(walPath)) {}
    ~GroupFlush();
    GroupFlush(const GroupFlush&) = delete;
    GroupFlush& operator=(const GroupFlush&) = delete;

    std::uint64_t ticket();
    // Returns once the commit of `ticket` is on the disk; raises StorageError when the disk
    // refuses the flush.
    void awaitDurable(std::uint64_t ticket);
    // Calls done(true) once the commit of `ticket` is on the disk, done(false) when the disk
    // refused the flush that was to carry it. Called at once or on the flusher thread: done
    // must only hand the news on (post it), not work.
    void whenDurable(std::uint64_t ticket, std::function<void(bool)> done);

private:
    struct Waiter {
        std::uint64_t ticket;
        std::function<void(bool)> done;
    };
    // One flush, run by the caller with the lock held on entry and on return (dropped meanwhile).
    bool flushOnce(std::unique_lock<std::mutex>& lock);
    void runFlusher();

    const std::string walPath_;
    std::mutex mutex_;
    std::condition_variable flushed_;
    std::condition_variable waitersArrived_;
    std::uint64_t committed_ = 0;
    std::uint64_t durable_ = 0;
    bool flushing_ = false;
    bool stopping_ = false;
    std::vector<Waiter> waiters_;
    std::thread flusher_;  // started by the first whenDurable
};

// The commit of this thread's open request waits for `flush` to carry `ticket` before the
// request is answered. Returns false when no listener takes the wait on this thread (a tool, a
// test, a nested call outside a request): the caller then waits itself.
bool leaveFlushToAnswer(const std::shared_ptr<GroupFlush>& flush, std::uint64_t ticket);

// What a request's answer waits for: nothing, or one flush ticket.
struct PendingFlush {
    std::shared_ptr<GroupFlush> flush;
    std::uint64_t ticket = 0;
    explicit operator bool() const { return flush && ticket > 0; }
};

// While it lives, commits on this thread that leave their wait to the answer are collected
// here. The listener makes one around each handler call and sends the answer only after the
// collected flush is done. Lives on one thread: never across a suspension point.
class FlushHandOff {
public:
    FlushHandOff();
    ~FlushHandOff();
    FlushHandOff(const FlushHandOff&) = delete;
    FlushHandOff& operator=(const FlushHandOff&) = delete;
    PendingFlush take() { return std::exchange(pending_, {}); }

private:
    friend bool leaveFlushToAnswer(const std::shared_ptr<GroupFlush>& flush, std::uint64_t ticket);
    PendingFlush pending_;
    FlushHandOff* outer_;
};

}  // namespace pradelo::server::db
