#pragma once
// Keeps a loopback TCP port closed for the life of the object: bound, so that no other process
// takes it (the test service of a test running beside this one, say), and not listening, so
// that a connection to it is refused, as to a service that has stopped.

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace qz::testsupport {

class ClosedPort {
public:
    explicit ClosedPort(int port)
        : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The stopped service's connections may still be in TIME_WAIT.
        const int yes = 1;
        ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            const std::string why = std::strerror(errno);
            if (socket_ >= 0)
                ::close(socket_);
            throw std::runtime_error("cannot hold port " + std::to_string(port) + " closed: " + why);
        }
    }
    ~ClosedPort() { ::close(socket_); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

private:
    int socket_;
};

} // namespace qz::testsupport
