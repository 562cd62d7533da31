#pragma once
// The task queue the service gives cpp-httplib: a worker thread for each open connection, so that
// connections that wait for their next request (kept alive, or opened and silent) never hold up a
// request on another one. Workers are started as connections come and, once theirs has closed,
// wait for the next. (cpp-httplib's own pool has a fixed number of threads, one per processor: a
// connection that finds them all on idle connections waits until one of those times out.) When
// the system gives no further thread, a connection waits for a worker to become free.

#include <condition_variable>
#include <deque>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <thread>
#include <vector>

namespace qz::testservice {

class ConnectionPool : public httplib::TaskQueue {
public:
    ConnectionPool() = default;
    ~ConnectionPool() override;
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    void enqueue(std::function<void()> connection) override;
    // Serves what is queued, then ends every worker.
    void shutdown() override;

private:
    void work();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> connections_; // accepted, not yet taken by a worker
    std::vector<std::thread> workers_;
    std::size_t free_ = 0; // workers waiting for a connection
    bool stopping_ = false;
};

} // namespace qz::testservice
