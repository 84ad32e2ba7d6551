#pragma once
// Work done after the answer has gone out, in order, on one thread of its own: sending a
// recovery e-mail inline would let the time of the answer tell whether an address has an
// account. Bounded: past the limit a job is dropped with a log line rather than piling up.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pradelo::server::auth {

class BackgroundQueue {
public:
    explicit BackgroundQueue(std::size_t maxPending = 256);
    // Runs the jobs still waiting, then stops.
    ~BackgroundQueue();
    BackgroundQueue(const BackgroundQueue&) = delete;
    BackgroundQueue& operator=(const BackgroundQueue&) = delete;

    // False when the queue is full and the job was dropped.
    bool post(std::function<void()> job);

private:
    void work();

    const std::size_t maxPending_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace pradelo::server::auth
