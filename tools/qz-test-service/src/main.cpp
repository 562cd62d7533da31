// qz-test-service: a loopback stand-in for the remote service (see README.md in this folder).

#include "CannedReplies.h"
#include "ConnectionPool.h"
#include "OneWriteServer.h"
#include "Options.h"
#include "RequestLog.h"
#include "ServerCertificate.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"
#include "tessaro/wire/Configuration.h"
#include "tessaro/wire/Envelope.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <httplib.h>
#include <iostream>
#include <memory>
#include <mutex>
#include <signal.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace qz::testservice;
namespace wire = qz::tessaro::wire;

// An argument that names something the service cannot use: it does not start (status 2).
struct BadArgument : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Stopping: set once SIGTERM or SIGINT arrived; wakes delayed answers.
struct StopSignal {
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;

    // False when the service stops before `delay` passed.
    bool sleep(std::chrono::milliseconds delay) {
        std::unique_lock lock(mutex);
        return !changed.wait_for(lock, delay, [this] { return stopping; });
    }
    bool isStopping() {
        const std::lock_guard lock(mutex);
        return stopping;
    }
    void stop() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
    }
};

void streamOversize(httplib::Response& response, std::size_t size, StopSignal& stop) {
    response.set_chunked_content_provider(
        "application/xml", [size, &stop](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= size || stop.isStopping()) {
                sink.done();
                return true;
            }
            static const std::string head = OversizeHead;
            std::string chunk;
            if (offset == 0)
                chunk = head;
            chunk.resize(std::min<std::size_t>(64 * 1024, size - offset), 'x');
            return sink.write(chunk.data(), chunk.size());
        });
}

// The body as it is kept (no copy of it), in one piece.
void sendBody(httplib::Response& response, std::shared_ptr<const std::string> body) {
    const std::size_t length = body->size();
    if (length == 0) {
        response.set_content(std::string(), "application/xml");
        return;
    }
    response.set_content_provider(
        length, "application/xml",
        [body = std::move(body)](std::size_t offset, std::size_t size, httplib::DataSink& sink) {
            return sink.write(body->data() + offset, size);
        });
}

void answer(const Answer& canned, httplib::Response& response, StopSignal& stop) {
    if (!canned.problem.empty()) {
        std::cerr << "qz-test-service: " << canned.problem << "\n";
        response.status = 500;
        response.set_content(canned.problem + "\n", "text/plain");
        return;
    }
    if (canned.delay.count() > 0 && !stop.sleep(canned.delay)) {
        response.status = 503;
        response.set_content("stopping\n", "text/plain");
        return;
    }
    switch (canned.kind) {
    case Answer::Kind::Status:
        response.status = canned.status;
        response.set_content(*canned.body, "text/plain");
        break;
    case Answer::Kind::Oversize:
        streamOversize(response, canned.oversize, stop);
        break;
    case Answer::Kind::Body:
        sendBody(response, canned.body);
        break;
    }
}

std::unique_ptr<httplib::Server> makeServer(const Options& options) {
    if (options.cert.empty())
        return std::make_unique<OneWriteServer>();
    if (const std::string problem = certificateProblem(options.cert, options.key); !problem.empty())
        throw BadArgument(problem);
    auto server = std::make_unique<httplib::SSLServer>(options.cert.c_str(), options.key.c_str());
    if (!server->is_valid()) {
        const std::string reason = takeTlsError();
        throw BadArgument("the certificate " + options.cert.string() + " and the key " +
                          options.key.string() + " cannot be used" +
                          (reason.empty() ? "" : " (" + reason + ")"));
    }
    return server;
}

// cpp-httplib sets SO_REUSEPORT, with which a second copy would share the port and half the
// requests; SO_REUSEADDR alone lets the port be taken again at once, but only by one listener.
void reuseAddressOnly(int socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

int listenOn(httplib::Server& server, int port) {
    int listening = -1;
    server.set_socket_options([&listening](int socket) {
        reuseAddressOnly(socket);
        listening = socket;
    });
    errno = 0;
    const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1")
                                : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    server.set_socket_options(reuseAddressOnly);
    if (bound <= 0)
        throw BadArgument("cannot listen on 127.0.0.1:" + std::to_string(port) +
                          (errno != 0 ? std::string(" (") + std::strerror(errno) + ")" : ""));
    // cpp-httplib listens with a queue of 5 connections: of a client that opens more at once, the
    // kernel drops the rest, and each of those waits a second before it tries again. (Should this
    // fail, the queue stays as it was.)
    listen(listening, SOMAXCONN);
    return bound;
}

void writeConfig(const Options& options, int port) {
    wire::Configuration configuration;
    configuration.address = std::string(options.cert.empty() ? "http" : "https") +
                            "://127.0.0.1:" + std::to_string(port) + "/tessaro";
    if (!options.cert.empty())
        configuration.caFile = std::filesystem::absolute(options.cert).string();
    std::string text;
    try {
        text = wire::configurationXml(configuration);
    } catch (const qz::RuntimeError& error) {
        throw BadArgument(error.what());
    }
    std::ofstream out(options.writeConfig, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush())
        throw BadArgument("cannot write the configuration file " + options.writeConfig.string());
}

void checkRepliesFolder(const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    const std::string named = "the replies folder " + folder.string();
    if (status.type() == std::filesystem::file_type::not_found)
        throw BadArgument(named + " does not exist");
    if (error) // a name too long, a folder on the way that may not be searched, ...
        throw BadArgument(named + " cannot be used (" + error.message() + ")");
    if (status.type() != std::filesystem::file_type::directory)
        throw BadArgument(named + " is not a folder");
}

int run(const Options& options) {
    // SIGTERM and SIGINT are taken by one thread with sigwait; every other thread blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    checkRepliesFolder(options.replies);
    std::unique_ptr<RequestLog> opened;
    try {
        opened = std::make_unique<RequestLog>(options.requests);
    } catch (const std::runtime_error& error) {
        throw BadArgument(error.what());
    }
    RequestLog& log = *opened;
    const CannedReplies replies(options.replies);
    StopSignal stop;
    std::unique_ptr<httplib::Server> server = makeServer(options);

    server->new_task_queue = [] { return new ConnectionPool; };
    server->set_tcp_nodelay(true);
    server->set_keep_alive_max_count(1'000'000'000);
    server->set_keep_alive_timeout(5);
    server->set_payload_max_length(64 * 1024 * 1024);
    server->Post(".*", [&](const httplib::Request& request, httplib::Response& response) {
        wire::Request decoded;
        try {
            decoded = wire::decodeRequest(request.body);
        } catch (const qz::RuntimeError& error) {
            std::cerr << "qz-test-service: malformed request: " << error.what() << "\n";
            response.status = 400;
            response.set_content("malformed request\n", "text/plain");
            return;
        }
        log.append(decoded);
        answer(replies.answerFor(qz::toUtf8(decoded.operation), decoded.requestId), response, stop);
    });

    const int port = listenOn(*server, options.port);
    if (!options.writeConfig.empty())
        writeConfig(options, port);
    std::cout << "listening on 127.0.0.1:" << port << std::endl;

    std::atomic<bool> finished{false};
    std::thread stopper([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        if (finished)
            return;
        stop.stop();
        server->stop();
        // Idle kept-alive connections can hold the server for its keep-alive time; give up on them.
        for (int i = 0; i < 50 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!finished)
            _exit(0);
    });
    server->listen_after_bind();
    finished = true;
    if (!stop.isStopping())
        pthread_kill(stopper.native_handle(), SIGTERM); // the server ended on its own; release the stopper
    stopper.join();
    return 0;
}

// Whether the process that started the service had ended before the service asked to follow it,
// leaving it to init (pid 1). init itself starts a service as a session of its own, and a shell
// that runs as pid 1 (in a container) starts one in its own process group; any other process under
// pid 1 was left there.
bool leftByItsStarter() {
    return getppid() == 1 && getsid(0) != getpid() && getpgid(0) != getpgid(1);
}

} // namespace

int main(int argc, char** argv) {
    // A test that dies without stopping its service must not leave it running (and holding the
    // test runner's output pipe open): the service goes when the process that started it goes.
    // The signal is asked for first: from then on the starter's end brings SIGTERM, and a starter
    // that had ended before is found by the check that follows.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (leftByItsStarter()) {
        std::cerr << "qz-test-service: the process that started it has ended; it does not serve\n";
        return 0;
    }

    std::string problem;
    const std::optional<Options> options =
        parseOptions(std::vector<std::string>(argv + 1, argv + argc), problem);
    if (!options) {
        std::cerr << "qz-test-service: " << problem << "\n" << Usage;
        return 2;
    }
    if (options->help || options->version) {
        std::cout << (options->help ? Usage : "qz-test-service " QZ_VERSION "\n");
        return 0;
    }
    try {
        return run(*options);
    } catch (const BadArgument& error) {
        std::cerr << "qz-test-service: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "qz-test-service: " << error.what() << "\n";
        return 1;
    }
}
