#include "db/group_flush.hpp"

#include <algorithm>
#include <cerrno>
#include <map>

#include <fcntl.h>
#include <unistd.h>

#include "db/database.hpp"

namespace pradelo::server::db {

namespace {

// fsync reaches the file's data whichever descriptor wrote it. The log is opened each time:
// SQLite may start it anew, and a missing log means its commits are already in the database.
bool flushFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

thread_local FlushHandOff* currentHandOff = nullptr;

}  // namespace

std::shared_ptr<GroupFlush> GroupFlush::forDatabase(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<GroupFlush>> flushes;
    const std::lock_guard lock(mutex);
    auto& slot = flushes[path];
    if (auto existing = slot.lock()) return existing;
    auto made = std::make_shared<GroupFlush>(path + "-wal");
    slot = made;
    return made;
}

GroupFlush::~GroupFlush() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    waitersArrived_.notify_all();
    if (flusher_.joinable()) flusher_.join();
}

std::uint64_t GroupFlush::ticket() {
    const std::lock_guard lock(mutex_);
    return ++committed_;
}

bool GroupFlush::flushOnce(std::unique_lock<std::mutex>& lock) {
    flushing_ = true;
    const std::uint64_t target = committed_;
    lock.unlock();
    const bool ok = flushFile(walPath_);
    lock.lock();
    flushing_ = false;
    if (ok && target > durable_) durable_ = target;
    // The waiting answers this flush was to carry: sent, or refused when the disk refused it.
    std::vector<Waiter> settled;
    const auto carried = std::partition(waiters_.begin(), waiters_.end(), [&](const Waiter& w) { return w.ticket > target; });
    std::move(carried, waiters_.end(), std::back_inserter(settled));
    waiters_.erase(carried, waiters_.end());
    flushed_.notify_all();
    waitersArrived_.notify_all();
    if (!settled.empty()) {
        lock.unlock();
        for (auto& waiter : settled) waiter.done(ok);
        settled.clear();
        lock.lock();
    }
    return ok;
}

void GroupFlush::awaitDurable(std::uint64_t ticket) {
    std::unique_lock lock(mutex_);
    while (durable_ < ticket) {
        if (flushing_) {
            flushed_.wait(lock);
            continue;
        }
        if (!flushOnce(lock)) {
            throw StorageError(StorageError::Kind::failing, "não foi possível gravar no disco: o sistema recusou a gravação do registro de transações");
        }
    }
}

void GroupFlush::whenDurable(std::uint64_t ticket, std::function<void(bool)> done) {
    std::unique_lock lock(mutex_);
    if (durable_ >= ticket) {
        lock.unlock();
        done(true);
        return;
    }
    waiters_.push_back({ticket, std::move(done)});
    if (!flusher_.joinable()) flusher_ = std::thread([this] { runFlusher(); });
    waitersArrived_.notify_all();
}

// Flushes while answers wait; answers that arrive during a flush share the next one.
void GroupFlush::runFlusher() {
    std::unique_lock lock(mutex_);
    for (;;) {
        waitersArrived_.wait(lock, [&] { return stopping_ || (!waiters_.empty() && !flushing_); });
        if (!waiters_.empty() && !flushing_) {
            flushOnce(lock);
            continue;
        }
        if (stopping_) return;
    }
}

FlushHandOff::FlushHandOff() : outer_(currentHandOff) { currentHandOff = this; }

FlushHandOff::~FlushHandOff() { currentHandOff = outer_; }

bool leaveFlushToAnswer(const std::shared_ptr<GroupFlush>& flush, std::uint64_t ticket) {
    auto* handOff = currentHandOff;
    if (!handOff || !flush) return false;
    auto& pending = handOff->pending_;
    // An answer waits for one file's flush; a second file's commit is waited for here.
    if (pending.flush && pending.flush != flush) return false;
    pending.flush = flush;
    pending.ticket = std::max(pending.ticket, ticket);
    return true;
}

}  // namespace pradelo::server::db
