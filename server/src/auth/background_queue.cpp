/*
 * Runs posted jobs one at a time on a single worker thread. Posters and worker share the deque and
 * the stop flag under one mutex, and the condition variable wakes the worker.
 */
#include "auth/background_queue.hpp"

#include <exception>
#include <string>

#include "log.hpp"

namespace pradelo::server::auth {

// The thread starts here and uses the mutex, condition and deque at once, so worker_ must stay the
// last member declared.
BackgroundQueue::BackgroundQueue(std::size_t maxPending) : maxPending_(maxPending), worker_([this] { work(); }) {}

BackgroundQueue::~BackgroundQueue() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

bool BackgroundQueue::post(std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        // Counts waiting jobs only; the one running has already left the deque.
        if (jobs_.size() >= maxPending_) {
            logLine("fila de e-mails cheia: uma mensagem não foi enviada");
            return false;
        }
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void BackgroundQueue::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // An empty deque here means stopping, so waiting jobs are finished before the thread
            // ends.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so post never waits for a slow job. An exception leaving the
        // thread would end the whole process.
        try {
            job();
        } catch (const std::exception& error) {
            logLine(std::string("tarefa em segundo plano falhou: ") + error.what());
        }
    }
}

}  // namespace pradelo::server::auth
