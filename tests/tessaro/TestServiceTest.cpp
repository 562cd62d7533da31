// qz-test-service: its configuration file, the request file format, the canned answers and a clean stop.

#include "ServedTypes.h"
#include "TestServiceSupport.h"
#include "tessaro/wire/ErrorNumbers.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

namespace qz::tessaro::wire {
namespace {

using test::LoopbackTest;
using test::readLines;
using test::served;
using test::writeFile;

using Service = LoopbackTest;

// Leaves the request id empty; tests that check the id build their own Request.
Request request(std::u16string operation) {
    return Request{std::move(operation), "", {{1, u"userId", u"Tessaro.wrappedString", u"mrossi"}}};
}

TEST_F(Service, WritesAConfigurationThatPointsAtItself) {
    testservice::ServiceOptions options;
    options.writeConfig = folder / "gateway.xml";
    start(options);
    // Read as soon as start returns, so the service has to have written the file by the time it
    // counts as started.
    const Configuration c = readConfigFile(folder / "gateway.xml");
    EXPECT_EQ(c.address, service->address());
    // The service picks its own port here, so the file must name the port actually in use.
    EXPECT_EQ(c.address, "http://127.0.0.1:" + std::to_string(service->port()) + "/tessaro");
    Client client(c, served);
    EXPECT_NO_THROW(client.call(request(u"login")));
}

TEST_F(Service, RecordsEachRequestAsOneJsonLine) {
    const std::u16string hostile =
        std::u16string(u"q\"b\\n\nt\t\u0001\u00e9\U0001F600") + char16_t{0xD800} + u"end";
    const Request sent{u"aggiornaDatiAnagraficiAtleta",
                       "fixed-id-1",
                       {{1, u"userId", u"Tessaro.wrappedString", hostile},
                        {2, u"sessionId", u"Tessaro.wrappedLong", std::int32_t{-42}},
                        {3, u"peso", u"Tessaro.wrappedDouble", 72.5},
                        {4, u"nota", u"Tessaro.wrappedString", Null{}},
                        {5, u"anagr", u"QZ_VORTAK.AtletaAnagrafica",
                         Object{u"QZ_VORTAK.AtletaAnagrafica",
                                {Property{u"idAtleta", u"Tessaro.wrappedString", u"A-1"},
                                 Property{u"cognome", u"Tessaro.wrappedString", Null{}},
                                 Property{u"nome", u"Tessaro.wrappedString", Value()},
                                 Property{u"file", u"Variant", ByteArray{'P', 'K', 3, 4}}}}},
                        {6, u"lista", u"Variant", ValueArray{std::int32_t{1}, u"x"}}}};
    Client client(configuration(), served);
    client.call(sent);

    const std::vector<std::string> lines = readLines(requests);
    // The first parameter contains a newline, so a service that wrote it unescaped would produce
    // more than one line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "{\"operation\": \"aggiornaDatiAnagraficiAtleta\", \"requestId\": \"fixed-id-1\", \"params\": ["
              "{\"slot\": 1, \"name\": \"userId\", \"type\": \"Tessaro.wrappedString\", \"value\": "
              "\"q\\\"b\\\\n\\nt\\t\\u0001\xc3\xa9\xf0\x9f\x98\x80\\ud800end\"}, "
              "{\"slot\": 2, \"name\": \"sessionId\", \"type\": \"Tessaro.wrappedLong\", \"value\": -42}, "
              "{\"slot\": 3, \"name\": \"peso\", \"type\": \"Tessaro.wrappedDouble\", \"value\": 72.5}, "
              "{\"slot\": 4, \"name\": \"nota\", \"type\": \"Tessaro.wrappedString\", \"value\": null}, "
              "{\"slot\": 5, \"name\": \"anagr\", \"type\": \"QZ_VORTAK.AtletaAnagrafica\", \"value\": {"
              "\"idAtleta\": {\"type\": \"Tessaro.wrappedString\", \"value\": \"A-1\"}, "
              "\"cognome\": {\"type\": \"Tessaro.wrappedString\", \"value\": null}, "
              "\"nome\": {\"type\": \"Tessaro.wrappedString\", \"value\": null}, "
              "\"file\": {\"type\": \"Variant\", \"value\": \"UEsDBA==\"}}}, "
              "{\"slot\": 6, \"name\": \"lista\", \"type\": \"Variant\", \"value\": [1, \"x\"]}]}");
}

TEST_F(Service, AnswersFromTheRepliesFolder) {
    const auto text = [](const std::u16string& s) { return encodeReply(Reply{"", std::nullopt, Value(s)}); };
    // The part of a file name before the dot is the operation and the extension selects the kind
    // of answer: a reply document, the text of a fault or an HTTP status. The name default serves
    // operations that have no file of their own.
    reply("login.xml", text(u"own"));
    reply("default.xml", text(u"default"));
    // The line end belongs to the file and not to the fault: the text expected below comes without
    // it.
    reply("logout.fault", "sessione scaduta\r\n");
    reply("ping.status", "503");
    // A fault that comes with a response is just such a file.
    reply("scaduta.xml",
          encodeReply(Reply{"", u"sessione scaduta", Object{u"QZ_VORTAK.VortakResponse", {}}}));
    Client client(configuration(), served);

    EXPECT_EQ(client.call(request(u"login")).reply.result, Value(u"own"));
    EXPECT_EQ(client.call(request(u"other")).reply.result, Value(u"default"));
    // Taken as a path, this name would lead back to login.xml and the answer would be "own".
    // Getting "default" shows that it is treated as an operation without a file.
    EXPECT_EQ(client.call(request(u"../replies/login")).reply.result, Value(u"default")); // no path games
    EXPECT_EQ(client.call(request(u"logout")).reply.fault, u"sessione scaduta");
    // An HTTP status makes the call throw, whereas a fault, as in the line before, comes back as
    // part of an ordinary result.
    EXPECT_EQ(callError(client, request(u"ping")).number(), err::HttpStatus);
    const CallResult faultWithResponse = client.call(request(u"scaduta"));
    EXPECT_EQ(faultWithResponse.reply.fault, u"sessione scaduta");
    EXPECT_EQ(faultWithResponse.reply.result, Value(Object{u"QZ_VORTAK.VortakResponse", {}}));

    // A status for all operations leaves alone those with their own reply.
    reply("default.status", "500");
    EXPECT_EQ(client.call(request(u"login")).reply.result, Value(u"own"));
    // default.xml is still in the folder at this point, so the default status takes precedence
    // over the default reply.
    EXPECT_EQ(callError(client, request(u"other")).number(), err::HttpStatus);

    // Nothing canned: an empty envelope that names the request.
    std::filesystem::remove(replies / "default.status");
    // Both defaults have to go, because either one would still answer for an operation without
    // files of its own.
    std::filesystem::remove(replies / "default.xml");
    const CallResult builtIn = client.call(Request{u"other", "named-7", {}});
    EXPECT_EQ(builtIn.reply, (Reply{"named-7", std::nullopt, Object{u"QZ_VORTAK.VortakResponse", {}}}));
}

// The service keeps the files it read; whatever a test changes between two calls, the second sees.
TEST_F(Service, AFileChangedBetweenCallsIsReadAgain) {
    const auto text = [](const std::u16string& s) { return encodeReply(Reply{"", std::nullopt, Value(s)}); };
    Client client(configuration(), served);
    reply("login.xml", text(u"one"));
    EXPECT_EQ(client.call(request(u"login")).reply.result, Value(u"one"));
    reply("login.xml", text(u"two")); // the same size, at once: no time stamp tells them apart
    EXPECT_EQ(client.call(request(u"login")).reply.result, Value(u"two"));
    // Written outside the replies folder and then moved over the old file, so the service meets a
    // different file under the same name and not new content in the one it read. Both places lie
    // in the same temporary folder, since a rename cannot cross file systems.
    writeFile(folder / "next.xml", text(u"three"));
    std::filesystem::rename(folder / "next.xml", replies / "login.xml");
    EXPECT_EQ(client.call(request(u"login")).reply.result, Value(u"three"));
    reply("login.status", "503");
    // login.xml is still there, so an operation's own status wins over its own reply.
    EXPECT_EQ(callError(client, request(u"login")).number(), err::HttpStatus);
    std::filesystem::remove(replies / "login.status");
    std::filesystem::remove(replies / "login.xml");
    // With both files gone the built-in empty response must return. The earlier "three" would mean
    // that a kept copy outlived its file.
    EXPECT_EQ(client.call(request(u"login")).reply.result, Value(Object{u"QZ_VORTAK.VortakResponse", {}}));
    // A link is followed at every request: its target may change outside the folder.
    writeFile(folder / "target.xml", text(u"linked"));
    // From here on nothing in the replies folder changes. Only the link's target does, so watching
    // the folder alone would not reveal the second text.
    std::filesystem::create_symlink(folder / "target.xml", replies / "login.xml");
    EXPECT_EQ(client.call(request(u"login")).reply.result, Value(u"linked"));
    writeFile(folder / "target.xml", text(u"linked again"));
    EXPECT_EQ(client.call(request(u"login")).reply.result, Value(u"linked again"));
}

TEST_F(Service, RefusesAMalformedRequestWithoutRecordingIt) {
    // Posts the body through the transport, because a Client encodes its requests itself and could
    // not send an element that is never closed.
    Transport raw(configuration());
    const PostOutcome outcome = raw.post("<request version=\"1\" operation=\"x\">");
    EXPECT_EQ(outcome.failure, PostFailure::HttpStatus);
    EXPECT_EQ(outcome.httpStatus, 400);
    EXPECT_TRUE(readLines(requests).empty());
}

TEST_F(Service, StopsCleanlyOnSigtermWithConnectionsOpen) {
    // Holds back the answer to this operation, so that its request is still pending when the
    // service is told to stop.
    reply("slow.delay", "20000");
    Client idle(configuration(), served);
    idle.call(request(u"login")); // leaves a kept-alive connection open

    // The call blocks until the service goes away, so it needs a thread of its own. It has to end
    // with an error, since the answer is never sent.
    std::thread waiting([&] {
        Client busy(configuration(), served);
        EXPECT_THROW(busy.call(request(u"slow")), RuntimeError);
    });
    // Gives the thread time to connect and send its request; without the wait the service might
    // stop before it had any pending work.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const auto start = std::chrono::steady_clock::now();
    const int status = service->stop();
    // The limit is what proves that neither the idle connection nor the delayed answer is waited
    // for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // True only if the process ended by itself. A process that SIGTERM simply killed would be
    // reported as ended by a signal.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Destroying a thread that has not been joined ends the whole program. For this reason the
    // checks above are EXPECTs: an ASSERT that failed would leave the function before this line.
    waiting.join();
}

// TCP connections to the service that send nothing.
class IdleConnections {
public:
    IdleConnections(int port, unsigned count) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (unsigned i = 0; i < count; ++i) {
            // SOCK_CLOEXEC keeps the descriptors out of programs started meanwhile, which would
            // otherwise hold the connections open after this object has closed them.
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                throw std::runtime_error("no socket");
            fds_.push_back(fd);
            if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                throw std::runtime_error("cannot connect to the service");
        }
    }
    ~IdleConnections() {
        for (const int fd : fds_)
            close(fd);
    }
    // A copy would close the same descriptors a second time, by when the numbers might belong to
    // other files.
    IdleConnections(const IdleConnections&) = delete;
    IdleConnections& operator=(const IdleConnections&) = delete;

private:
    std::vector<int> fds_;
};

// Connections that stay open and send nothing, more of them than the machine has processors, and
// connections kept alive after an answer, hold up no request on another connection.
TEST_F(Service, AnswersWhileManyConnectionsStayIdle) {
    const test::Certificates certificates(folder.path());
    const std::filesystem::path cert = certificates.server("cert");
    // Each round starts a new service. The idle connections and clients are local to the round and
    // are closed before the next service takes over. In the https round the idle connections never
    // begin a TLS handshake, so they also stand for clients that stall there.
    for (const bool https : {false, true}) {
        SCOPED_TRACE(https ? "https" : "http");
        testservice::ServiceOptions options;
        if (https) {
            options.cert = cert;
            options.key = certificates.key("cert");
        }
        start(options);
        Configuration c = configuration();
        // The client is given the service's own certificate as its CA file, so verification does
        // not depend on the certificates installed on the machine.
        if (https)
            c.caFile = cert.string();
        // Must stay below the time the service keeps an idle connection. A request that had to
        // wait for one of them to be dropped would then run into the timeout after 2 seconds and
        // fail the test, instead of getting through late.
        c.totalTimeout = std::chrono::seconds(2); // the service keeps an idle connection 5 seconds

        // hardware_concurrency may return 0 when the number is unknown; adding 50 still leaves
        // enough connections to occupy a service that gave each one a thread from a small pool.
        const IdleConnections idle(service->port(), std::thread::hardware_concurrency() + 50);
        std::vector<std::unique_ptr<Client>> kept;
        for (int i = 0; i < 20; ++i) {
            // The clients are kept in the vector so that their connections stay open after the
            // answer; a client local to the loop would close its connection at once.
            kept.push_back(std::make_unique<Client>(c, served));
            EXPECT_NO_THROW(kept.back()->call(request(u"login")));
        }
        Client client(c, served);
        EXPECT_NO_THROW(client.call(request(u"login")));
    }
}

// The state letter and the parent of process `pid` ('-' when it has gone), from /proc.
std::pair<char, pid_t> processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // Searches from the end because the name may itself contain a bracket and a space. In "7 (a)
    // b) S 1" the first match would leave "b) S 1", while the last one leaves "S 1", the state and
    // the parent.
    const std::size_t name = text.rfind(") "); // "PID (NAME) STATE PPID ..."
    // When the process has gone, the file cannot be opened, the text stays empty and the search
    // fails, which gives the '-' result.
    if (name == std::string::npos)
        return {'-', 0};
    std::istringstream rest(text.substr(name + 2));
    char state = '-';
    pid_t parent = 0;
    rest >> state >> parent;
    return {state, parent};
}

// The service goes with the process that started it, also when that process had gone before the
// service could look at it (the service is then left to init). Each starter is a shell that starts
// the service in the background, says its process id and ends.
TEST_F(Service, GoesWhenItsStarterGoes) {
    const std::string arguments =
        "--port 0 --replies " + replies.string() + " --requests " + requests.string();
    // In every script "$0" is the path of the service, passed after the script on the command line
    // below. The output of the service is redirected, so the process id from echo is all that the
    // pipe carries. In the second case exec replaces the subshell, so that id remains valid for
    // the service, which starts only after its starter has ended. The third waits for the word
    // "listening" in the output before it ends.
    const struct {
        const char* starter;
        std::string script;
    } cases[] = {
        {"ends at once", "\"$0\" " + arguments + " >/dev/null 2>&1 & echo $!"},
        {"ends before the service runs",
         "(sleep 0.2; exec \"$0\" " + arguments + ") >/dev/null 2>&1 & echo $!"},
        {"ends once the service listens", "\"$0\" " + arguments + " >" + (folder / "out").string() +
                                              " 2>&1 & echo $!; until grep -q listening " +
                                              (folder / "out").string() + "; do sleep 0.02; done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.starter);
        // The script stands in single quotes, so that "$0" and $! are left for the inner shell to
        // expand. No script may therefore contain a single quote.
        const std::string command =
            "sh -c '" + c.script + "' " + testservice::ServiceProcess::defaultPath().string();
        std::FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char line[32] = {};
        // Remembered instead of asserted here, because a failed ASSERT would return before pclose
        // and leave the pipe and its shell behind.
        const bool said = std::fgets(line, sizeof line, pipe) != nullptr;
        pclose(pipe); // the starter has ended
        ASSERT_TRUE(said);
        const pid_t started = static_cast<pid_t>(std::stol(line));

        auto state = processState(started);
        // Looks up to 250 times with 20 milliseconds between, so the service has about 5 seconds
        // to go.
        for (int i = 0; i < 250 && state.first != '-' && state.first != 'Z'; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            state = processState(started);
        }
        if (state.first == '-' || state.first == 'Z') // gone, or a zombie its new parent does not reap
            continue;
        // Ends the service before the outcome is decided, so that it does not outlive the test
        // whether this is a skip or a failure. The state examined below was read before this
        // signal.
        kill(started, SIGTERM);
        // A skip leaves the whole test, so the remaining cases do not run either. It applies when
        // the new parent is not process 1, or when process 1 shares this test's process group: in
        // both situations the parent could equally be a legitimate starter.
        if (state.second != 1 || getpgid(1) == getpgrp())
            GTEST_SKIP() << "the service was left to process " << state.second
                         << ", which may have started it (a subreaper, or init that leads this test's "
                            "process group): the service cannot tell that its starter has gone";
        ADD_FAILURE() << "the service " << started << " still runs under process " << state.second;
    }
}

// The exit status and the output (standard output and error together) of the service run with
// `arguments`; a service that does not end within 10 seconds is stopped (status 124).
std::pair<int, std::string> runService(const std::string& arguments) {
    // The shell interprets the arguments, so callers can add redirections but must not pass
    // characters that need quoting. The redirection at the end merges both outputs in the order in
    // which they were written.
    const std::string command =
        "timeout 10 " + testservice::ServiceProcess::defaultPath().string() + " " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {-1, "popen failed"};
    std::string output;
    char buffer[512];
    // A line longer than the buffer arrives in pieces and is joined again, which the message with
    // the 5000-character path depends on.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    // pclose returns a wait status and not the exit code, so it has to be unpacked. An end by a
    // signal gives -1, which matches none of the expected codes.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Every command line that cannot serve ends at once with status 2 and says why; --help and
// --version with 0.
TEST_F(Service, CommandLinesThatCannotServeEndWithStatus2) {
    const std::string r = replies.string();
    // A file apart from the fixture's request file, whose service is still running. That one must
    // remain untouched, as the last check confirms.
    const std::string q = (folder / "other-requests.jsonl").string();
    const std::string usable = "--replies " + r + " --requests " + q;
    writeFile(folder / "junk.pem", "not a certificate\n");
    const std::string junk = (folder / "junk.pem").string();
    // says is only a part of the expected output, so some rows give a short piece of a message
    // that another row checks at greater length. The unknown option is tried without and with a
    // value, since both must be reported as unknown and not as lacking a value. The path of 5000
    // characters is longer than Linux accepts, so the system call itself fails. --help needs no
    // other option and also wins when one precedes it.
    const struct {
        std::string arguments;
        int status;
        std::string says;
    } cases[] = {
        {"", 2, "--port, --replies and --requests are required"},
        {"--port 0", 2, "are required"},
        {"--port x " + usable, 2, "--port takes a number from 0 to 65535"},
        {"--port 70000 " + usable, 2, "--port takes a number"},
        {"--port", 2, "--port needs a value"},
        {"--bogus", 2, "unknown option --bogus"},
        {"--bogus 1 " + usable, 2, "unknown option --bogus"},
        {"--port 0 " + usable + " --cert " + junk, 2, "--cert and --key go together"},
        {"--port 0 --replies " + r + "/missing --requests " + q, 2, "/missing does not exist"},
        {"--port 0 --replies " + junk + " --requests " + q, 2,
         "the replies folder " + junk + " is not a folder"},
        {"--port 0 --replies " + r + "/" + std::string(5000, 'x') + " --requests " + q, 2,
         "/" + std::string(5000, 'x') + " cannot be used (File name too long)"},
        {"--port 0 --replies " + r + " --requests " + r + "/missing/requests.jsonl", 2, "the request file"},
        {"--port 0 " + usable + " --write-config " + r + "/missing/gateway.xml", 2, "the configuration file"},
        {"--port " + std::to_string(service->port()) + " " + usable, 2,
         "cannot listen on 127.0.0.1:"}, // the port of this test's own service
        {"--help", 0, "usage: qz-test-service"},
        {"--port 0 --help", 0, "usage: qz-test-service"},
        {"--version", 0, "qz-test-service 27.2\n"},
    };
    for (const auto& c : cases) {
        const auto [status, output] = runService(c.arguments);
        EXPECT_EQ(status, c.status) << c.arguments << "\n" << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.arguments << "\n" << output;
        // An exit status alone would not show that the service had opened its port for a moment
        // before giving up.
        EXPECT_EQ(output.find("listening on"), std::string::npos) << c.arguments << "\n" << output;
    }
    EXPECT_TRUE(readLines(requests).empty());
}

// A certificate and key that cannot serve HTTPS end the service with status 2, naming the file
// and what is wrong with it.
TEST_F(Service, ACertificateOrKeyThatCannotServeIsNamedWithItsFault) {
    const test::Certificates certificates(folder.path());
    const std::string cert = certificates.server("a").string();
    const std::string key = certificates.key("a").string();
    // A second pair, needed only for its key: that key is valid in itself but belongs to another
    // certificate.
    certificates.server("b");
    const std::string otherKey = certificates.key("b").string();
    const std::string locked = certificates.lockedKey("a").string();
    const std::string weak = certificates.weakServer("weak").string();
    const std::string weakKey = certificates.key("weak").string();
    const std::string missing = (folder / "missing.pem").string();
    const std::string junk = (folder / "junk.pem").string();
    writeFile(junk, "not a certificate\n");
    const std::string r = replies.string();
    // The rows go from files that cannot be read, through files with the wrong content, to pairs
    // that do not fit. The replies folder serves as a certificate path that exists but is no file,
    // and the certificate given as its own key is valid PEM without a private key. The text in
    // brackets in the last row comes from the TLS library, so it depends on what that library
    // rejects and how it words it.
    const struct {
        std::string cert, key, says;
    } cases[] = {
        {missing, key, "the certificate " + missing + " cannot be read (No such file or directory)"},
        {cert, missing, "the key " + missing + " cannot be read (No such file or directory)"},
        {r, key, "the certificate " + r + " is not a file"},
        {junk, key, "the certificate " + junk + " holds no certificate in PEM form"},
        {cert, junk, "the key " + junk + " holds no private key in PEM form"},
        {cert, cert, "the key " + cert + " holds no private key in PEM form"},
        {cert, otherKey, "the key " + otherKey + " does not belong to the certificate " + cert},
        {cert, locked,
         "the key " + locked + " is protected by a pass phrase, which the service does not take"},
        {weak, weakKey,
         "the certificate " + weak + " and the key " + weakKey + " cannot be used (ee key too small)"},
    };
    for (const auto& c : cases) {
        // Standard input is empty, so a service that asked for a pass phrase would meet the end of
        // input instead of waiting for someone to type.
        const auto [status, output] =
            runService("--port 0 --replies " + r + " --requests " + (folder / "other.jsonl").string() +
                       " --cert " + c.cert + " --key " + c.key + " </dev/null");
        EXPECT_EQ(status, 2) << c.cert << " " << c.key << "\n" << output;
        // Compares the whole output, unlike the test above: one line with the program's name and
        // the reason, and no further messages from the TLS library around it.
        EXPECT_EQ(output, "qz-test-service: " + c.says + "\n") << c.cert << " " << c.key;
    }
}

} // namespace
} // namespace qz::tessaro::wire
