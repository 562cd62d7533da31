#pragma once
// Starts qz-test-service for a test, a benchmark or the example, on a free port, and stops it with
// SIGTERM when it goes out of scope.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qz::testservice {

struct ServiceOptions {
    std::filesystem::path replies;     // folder of canned replies
    std::filesystem::path requests;    // file of requests received (JSON lines)
    std::filesystem::path writeConfig; // optional: gateway configuration file to write
    std::filesystem::path cert;        // optional, with key: HTTPS
    std::filesystem::path key;
};

class ServiceProcess {
public:
    // Throws std::runtime_error when the service does not start and say where it listens.
    explicit ServiceProcess(const ServiceOptions& options,
                            const std::filesystem::path& executable = defaultPath());
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    int port() const noexcept { return port_; }
    pid_t pid() const noexcept { return pid_; } // -1 once stopped
    // "http://127.0.0.1:PORT/tessaro" (https with a certificate)
    std::string address() const;

    // Sends SIGTERM and waits; the exit status (as from waitpid), or -1 if already stopped.
    int stop();

    // The built qz-test-service, or $QZ_TEST_SERVICE when set.
    static std::filesystem::path defaultPath();

private:
    pid_t pid_ = -1;
    int output_ = -1; // read end of the service's standard output
    int port_ = 0;
    bool https_ = false;
};

} // namespace qz::testservice
