#include "db/group_flush.hpp"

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

std::uint64_t GroupFlush::ticket() {
    const std::lock_guard lock(mutex_);
    return ++committed_;
}

void GroupFlush::awaitDurable(std::uint64_t ticket) {
    std::unique_lock lock(mutex_);
    while (durable_ < ticket) {
        if (flushing_) {
            flushed_.wait(lock);
            continue;
        }
        flushing_ = true;
        const std::uint64_t target = committed_;
        lock.unlock();
        const bool ok = flushFile(walPath_);
        lock.lock();
        flushing_ = false;
        if (ok && target > durable_) durable_ = target;
        flushed_.notify_all();
        if (!ok) throw StorageError(StorageError::Kind::failing, "não foi possível gravar no disco: o sistema recusou a gravação do registro de transações");
    }
}

}  // namespace pradelo::server::db
