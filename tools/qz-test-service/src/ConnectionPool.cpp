/*
 * Hands queued connections to worker threads. enqueue() starts a thread only when the waiting ones
 * cannot cover the queue, and each thread loops in work() until shutdown() has set the flag and
 * the queue is empty. mutex_ guards the queue, the count of free workers and the flag.
 */
#include "ConnectionPool.h"

#include <iostream>
#include <system_error>

namespace qz::testservice {

ConnectionPool::~ConnectionPool() {
    shutdown();
}

void ConnectionPool::enqueue(std::function<void()> connection) {
    const std::lock_guard lock(mutex_);
    connections_.push_back(std::move(connection));
    // A notified worker counts as free until it wakes, so the whole queue is compared: with one
    // free and two queued, 2 > 1 starts a thread.
    if (connections_.size() <= free_) {
        queued_.notify_one();
        return;
    }
    try {
        workers_.emplace_back([this] { work(); });
    } catch (const std::system_error& error) {
        std::cerr << "qz-test-service: no thread for another connection (" << error.what()
                  << "); it waits for a free one\n";
    }
}

void ConnectionPool::shutdown() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& worker : workers_) {
        if (worker.joinable())
            worker.join();
    }
}

void ConnectionPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++free_;
        queued_.wait(lock, [this] { return !connections_.empty() || stopping_; });
        --free_;
        if (connections_.empty())
            return; // stopping
        const std::function<void()> connection = std::move(connections_.front());
        connections_.pop_front();
        lock.unlock();
        connection();
        lock.lock();
    }
}

} // namespace qz::testservice
