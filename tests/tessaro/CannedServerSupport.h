#pragma once
// A server of the test's own on 127.0.0.1 that answers every connection with the same bytes once
// the request's header has arrived, whatever it asks: a service or a proxy that misbehaves in a
// way the loopback service never does. It keeps the header of each request it got.

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qz::tessaro::wire::test {

class CannedServer {
public:
    explicit CannedServer(std::string answer)
        : answer_(std::move(answer)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 8) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("the canned server cannot listen");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~CannedServer() {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    CannedServer(const CannedServer&) = delete;
    CannedServer& operator=(const CannedServer&) = delete;

    int port() const { return port_; }
    std::string at() const { return "127.0.0.1:" + std::to_string(port_); }

    // The header of every request so far, up to its blank line, in the order they came.
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    // Whether fd can be read within the wait, checking now and then whether the server stops.
    bool readable(int fd, int waitMs) const {
        for (int waited = 0; waited < waitMs && !stop_; waited += 20) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0)
                return true;
        }
        return false;
    }

    void serve() {
        while (!stop_) {
            if (!readable(listener_, 100))
                continue;
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            answer(connection);
            close(connection);
        }
    }

    void answer(int connection) {
        std::string received;
        char buffer[4096];
        while (received.find("\r\n\r\n") == std::string::npos && readable(connection, 5000)) {
            const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(received.substr(0, received.find("\r\n\r\n")));
        }
        // The client may stop reading part way (that is what some tests show): no SIGPIPE then.
        for (std::size_t sent = 0; sent < answer_.size();) {
            const ssize_t n = send(connection, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        // Until the client closes (or a while): what it still sends is not read as a new request.
        shutdown(connection, SHUT_WR);
        while (readable(connection, 2000) && recv(connection, buffer, sizeof buffer, 0) > 0) {
        }
    }

    std::string answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace qz::tessaro::wire::test
