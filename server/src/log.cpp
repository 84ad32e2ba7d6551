#include "log.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include <algorithm>
#include <climits>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace pradelo::server {

namespace {

// A signal handler may only touch a lock-free atomic.
std::atomic<bool> reopenAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free);

class LogWriter {
public:
    LogWriter() : thread_([this] { drain(); }) {}

    ~LogWriter() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        queued_.notify_all();
        // The thread writes what is queued; a reader that no longer drains gets a moment, not forever.
        thread_.join();
        if (fd_ != STDOUT_FILENO) ::close(fd_);
    }

    void push(std::string_view line) {
        {
            const std::lock_guard lock(mutex_);
            if (lines_.size() >= queueLimit) {
                ++dropped_;
                ++droppedTotal_;
                return;
            }
            lines_.emplace_back(line);
        }
        queued_.notify_one();
    }

    void openFile(const std::filesystem::path& path) {
        const int fd = openAppend(path);
        if (fd < 0) throw std::runtime_error("não foi possível abrir o arquivo de registro " + path.string());
        const std::lock_guard lock(mutex_);
        if (fd_ != STDOUT_FILENO) ::close(fd_);
        fd_ = fd;
        path_ = path;
    }

    void flush() {
        std::unique_lock lock(mutex_);
        const std::uint64_t target = pushedCount();
        written_.wait(lock, [&] { return doneCount_ >= target; });
    }

    bool toFile() {
        const std::lock_guard lock(mutex_);
        return fd_ != STDOUT_FILENO;
    }

    LogCounts counts() {
        const std::lock_guard lock(mutex_);
        return {writtenTotal_, droppedTotal_};
    }

private:
    static int openAppend(const std::filesystem::path& path) {
        return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    }

    // Lines taken from the queue or dropped so far; flush() waits for those queued before it.
    std::uint64_t pushedCount() const { return doneCount_ + lines_.size() + (writing_ ? batch_ : 0); }

    void drain() {
        std::unique_lock lock(mutex_);
        while (true) {
            queued_.wait_for(lock, std::chrono::milliseconds(250),
                             [&] { return stopping_ || !lines_.empty() || reopenAsked.load(); });
            if (reopenAsked.exchange(false) && !path_.empty()) {
                // A failed reopen keeps writing to the file already open (moved, but still there).
                const int fd = openAppend(path_);
                if (fd >= 0) {
                    if (fd_ != STDOUT_FILENO) ::close(fd_);
                    fd_ = fd;
                }
            }
            if (lines_.empty()) {
                if (stopping_) return;
                continue;
            }
            std::string text;
            batch_ = lines_.size();
            for (auto& line : lines_) {
                text += line;
                text += '\n';
            }
            lines_.clear();
            const std::uint64_t dropped = std::exchange(dropped_, 0);
            if (dropped > 0) {
                text += "registro: " + std::to_string(dropped) + " linha(s) descartada(s) porque a saída não acompanhava\n";
            }
            writing_ = true;
            const int fd = fd_;
            lock.unlock();
            writeAll(fd, text, stopping_);
            lock.lock();
            writing_ = false;
            writtenTotal_ += batch_;
            doneCount_ += batch_;
            batch_ = 0;
            written_.notify_all();
        }
    }

    // Pieces of at most a pipe's atomic size, each once the descriptor takes it: a pipe nobody
    // reads stalls this thread only, and at the end of the program for a bounded time.
    static void writeAll(int fd, const std::string& text, const std::atomic<bool>& stopping) {
        constexpr std::size_t piece = PIPE_BUF;
        constexpr auto patienceAtEnd = std::chrono::seconds(2);
        std::size_t offset = 0;
        auto waitingSince = std::chrono::steady_clock::now();
        while (offset < text.size()) {
            pollfd ready{fd, POLLOUT, 0};
            const int polled = ::poll(&ready, 1, 200);
            if (polled < 0 && errno != EINTR) return;
            if (polled <= 0) {
                if (stopping.load() && std::chrono::steady_clock::now() - waitingSince > patienceAtEnd) return;
                continue;
            }
            if ((ready.revents & (POLLERR | POLLNVAL)) != 0) return;
            const ssize_t wrote = ::write(fd, text.data() + offset, std::min(piece, text.size() - offset));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) return;  // nowhere to write: the lines are lost, requests go on
            offset += static_cast<std::size_t>(wrote);
            waitingSince = std::chrono::steady_clock::now();
        }
    }

    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable written_;
    std::deque<std::string> lines_;
    std::uint64_t dropped_ = 0;
    std::uint64_t droppedTotal_ = 0;
    std::uint64_t writtenTotal_ = 0;
    std::uint64_t doneCount_ = 0;
    std::size_t batch_ = 0;
    bool writing_ = false;
    std::atomic<bool> stopping_{false};
    int fd_ = STDOUT_FILENO;
    std::filesystem::path path_;
    std::thread thread_;
};

LogWriter& writer() {
    static LogWriter instance;
    return instance;
}

}  // namespace

void logLine(std::string_view line) { writer().push(line); }

void announce(std::string_view line) {
    writer().push(line);
    if (!writer().toFile()) return;
    const std::string text = std::string(line) + "\n";
    if (::write(STDOUT_FILENO, text.data(), text.size()) < 0) return;  // no console: the file has it
}

void logToFile(const std::filesystem::path& path) { writer().openFile(path); }

void reopenLogFile() { reopenAsked.store(true); }

void flushLog() { writer().flush(); }

LogCounts logCounts() { return writer().counts(); }

}  // namespace pradelo::server
