#include "OneWriteServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace qz::testservice {

namespace {

// Waits until sock is ready for `events`; false after `timeout` or on an error.
bool waitFor(int sock, short events, std::chrono::milliseconds timeout) {
    pollfd ready{sock, events, 0};
    for (;;) {
        const int got = poll(&ready, 1, static_cast<int>(timeout.count()));
        if (got < 0 && errno == EINTR)
            continue;
        return got > 0;
    }
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// A connection's stream. Reads come through a buffer that lasts as long as the connection; writes
// wait in `pending_` until the next read, a write of a large piece (sent together with them) or
// flush(). cpp-httplib checks is_readable before it reads and is_writable before it writes.
class HeldBackStream : public httplib::Stream {
public:
    static constexpr std::size_t LargePiece = 16 * 1024;
    static constexpr std::chrono::microseconds WatchedAwake{200};

    HeldBackStream(int sock, std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout)
        : sock_(sock)
        , readTimeout_(readTimeout)
        , writeTimeout_(writeTimeout) {}

    bool is_readable() const override { return start_ < end_ || waitFor(sock_, POLLIN, readTimeout_); }
    bool is_writable() const override {
        if (!waitFor(sock_, POLLOUT, writeTimeout_))
            return false;
        // Alive unless the peer has closed it: nothing to read, or something that can be peeked at.
        if (!waitFor(sock_, POLLIN, std::chrono::milliseconds(0)))
            return true;
        char peeked = 0;
        return recv(sock_, &peeked, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

    ssize_t read(char* ptr, size_t size) override {
        if (size == 1 && start_ < end_) { // cpp-httplib reads the request line and headers byte by byte
            *ptr = buffer_[start_++];
            return 1;
        }
        if (!flush())
            return -1;
        if (start_ == end_) {
            if (!waitFor(sock_, POLLIN, readTimeout_))
                return -1;
            ssize_t got = 0;
            do
                got = recv(sock_, buffer_, sizeof buffer_, 0);
            while (got < 0 && errno == EINTR);
            if (got <= 0)
                return got;
            start_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        const std::size_t taken = std::min(size, end_ - start_);
        std::memcpy(ptr, buffer_ + start_, taken);
        start_ += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (size < LargePiece) {
            pending_.append(ptr, size);
            return static_cast<ssize_t>(size);
        }
        return sendAll(ptr, size) ? static_cast<ssize_t>(size) : -1;
    }

    // Asked for every request; the same for the connection's life.
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        if (remote_.port < 0)
            remote_ = Endpoint::of(sock_, getpeername);
        ip = remote_.ip;
        port = remote_.port;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        if (local_.port < 0)
            local_ = Endpoint::of(sock_, getsockname);
        ip = local_.ip;
        port = local_.port;
    }
    socket_t socket() const override { return sock_; }

    // Whether another request has arrived, already in the buffer or on the socket; false after
    // the keep-alive time or once the server stops. The socket is watched without sleeping for a
    // moment first: a client that sends one request after another is then answered without the
    // time it takes to wake a sleeping thread (on a virtual machine, as long as the answer itself).
    bool awaitRequest(const std::atomic<socket_t>& server, std::chrono::milliseconds keepAlive) {
        if (start_ < end_)
            return true;
        const auto now = std::chrono::steady_clock::now();
        for (const auto watched = now + WatchedAwake; std::chrono::steady_clock::now() < watched;) {
            if (waitFor(sock_, POLLIN, std::chrono::milliseconds(0)))
                return true;
        }
        const auto deadline = now + keepAlive;
        while (server != INVALID_SOCKET) {
            if (waitFor(sock_, POLLIN, std::chrono::milliseconds(10)))
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
        }
        return false;
    }

    // Sends what is held back.
    bool flush() { return pending_.empty() || sendAll(nullptr, 0); }

private:
    // What is held back, then `size` bytes at ptr, in one write where the socket takes it.
    bool sendAll(const char* ptr, std::size_t size) {
        std::size_t held = pending_.size();
        std::size_t heldSent = 0, sent = 0;
        while (heldSent < held || sent < size) {
            iovec pieces[2];
            int count = 0;
            if (heldSent < held)
                pieces[count++] = {pending_.data() + heldSent, held - heldSent};
            if (sent < size)
                pieces[count++] = {const_cast<char*>(ptr) + sent, size - sent};
            msghdr message{};
            message.msg_iov = pieces;
            message.msg_iovlen = static_cast<std::size_t>(count);
            const ssize_t got = sendmsg(sock_, &message, MSG_NOSIGNAL);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                pending_.clear();
                return false;
            }
            auto done = static_cast<std::size_t>(got);
            const std::size_t fromHeld = std::min(done, held - heldSent);
            heldSent += fromHeld;
            sent += done - fromHeld;
        }
        pending_.clear();
        return true;
    }

    struct Endpoint {
        std::string ip;
        int port = -1;
        static Endpoint of(int sock, int (*name)(int, sockaddr*, socklen_t*)) {
            Endpoint endpoint{{}, 0};
            sockaddr_storage address{};
            socklen_t length = sizeof address;
            if (name(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0)
                addressOf(address, endpoint.ip, endpoint.port);
            return endpoint;
        }
    };

    int sock_;
    mutable Endpoint remote_, local_;
    std::chrono::milliseconds readTimeout_;
    std::chrono::milliseconds writeTimeout_;
    char buffer_[16 * 1024];
    std::size_t start_ = 0, end_ = 0;
    std::string pending_;
};

std::chrono::milliseconds duration(time_t seconds, time_t microseconds) {
    return std::chrono::milliseconds(seconds * 1000 + microseconds / 1000);
}

} // namespace

// As cpp-httplib serves a connection: up to keep_alive_max_count_ requests, each within the
// keep-alive time of the one before, the last answered with "Connection: close".
bool OneWriteServer::process_and_close_socket(socket_t sock) {
    HeldBackStream stream(sock, duration(read_timeout_sec_, read_timeout_usec_),
                          duration(write_timeout_sec_, write_timeout_usec_));
    bool served = false;
    for (std::size_t left = keep_alive_max_count_;
         left > 0 && stream.awaitRequest(svr_sock_, std::chrono::seconds(keep_alive_timeout_sec_)); --left) {
        bool closed = false;
        served = process_request(stream, left == 1, closed, nullptr);
        served = stream.flush() && served;
        if (!served || closed)
            break;
    }
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return served;
}

} // namespace qz::testservice
