// The transport and the whole exchange against the loopback service: connection reuse, each kind
// of failure with its number, the reply size limit, TLS, and the request trace.

#include "CannedServerSupport.h"
#include "ServedTypes.h"
#include "TestServiceSupport.h"
#include "tessaro/wire/Base64.h"
#include "tessaro/wire/ErrorNumbers.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <limits>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>

namespace qz::tessaro::wire {
namespace {

using test::LoopbackTest;
using test::readFile;
using test::readLines;
using test::served;

// Runs Client against services on the loopback address and checks what its caller sees: the reply
// or the error, the last outcome, the summary and the trace. Canned answers are put in place with
// reply(), then a client is made from configuration() and called; callError hands back the error
// of a call that must fail. The file of recorded requests shows what reached the service. A
// CannedServer replaces the service where raw header bytes or a proxy's refusal are needed. The
// Https fixture starts the service with a certificate instead.
constexpr char Secret[] = "s3cr3t-value";

// The identifier is left empty, which encodeRequest refuses, so a call succeeds only if the client
// fills one in. The parameters pair a secret with an ordinary value, so tests can tell what is
// hidden from what is shown.
Request loginRequest(std::u16string operation = u"login") {
    return Request{std::move(operation),
                   "",
                   {{1, u"userId", u"Tessaro.wrappedString", u"mrossi"},
                    {2, u"password", u"Tessaro.wrappedString", fromUtf8(Secret)},
                    {3, u"sessionId", u"Tessaro.wrappedLong", std::int32_t{7}}}};
}

Object tabella(std::u16string code) {
    return Object{u"QZ_VORTAK.Tabella", {Property{u"codice", u"Tessaro.wrappedString", std::move(code)}}};
}

// Wraps the result as a service answers it, with an ErrorCode of 0 and an empty description.
Value responseWith(Value result) {
    return Object{u"QZ_VORTAK.VortakResponse",
                  {Property{u"ErrorCode", u"Tessaro.wrappedLong", std::int32_t{0}},
                   Property{u"ErrorDescr", u"Tessaro.wrappedString", u""},
                   Property{u"Result", u"Variant", std::move(result)}}};
}

// A port on 127.0.0.1 where nothing listens.
int unusedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the zeroed address is 0, which asks the system to pick a free one; getsockname
    // then tells which it chose.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // The socket never listened, and closing it gives the port back, so a connection attempt there
    // is refused.
    close(fd);
    // The socket address holds the port in network byte order.
    return ntohs(address.sin_port);
}

// Error messages and summaries may name the operation and the address, but not the values of
// parameters, be they secret or not.
void expectNoValues(const std::string& text) {
    EXPECT_EQ(text.find(Secret), std::string::npos) << text;
    EXPECT_EQ(text.find("mrossi"), std::string::npos) << text;
}

using Transport = LoopbackTest;

TEST_F(Transport, CallGoesThroughAndReusesTheConnection) {
    const Reply canned{"", std::nullopt, responseWith(ValueArray{tabella(u"A1"), tabella(u"B2")})};
    reply("login.xml", encodeReply(canned));
    Client client(configuration(), served);

    const CallResult first = client.call(loginRequest());
    EXPECT_EQ(first.reply, canned);
    EXPECT_TRUE(client.lastOutcome().newConnection);
    // The local port identifies the connection: as long as it stays the same and no new connection
    // is reported, later calls travel over the first one.
    const long port = client.lastOutcome().localPort;
    EXPECT_NE(first.summary.find("operation login: HTTP 200 from " + service->address()), std::string::npos)
        << first.summary;
    expectNoValues(first.summary);

    for (int i = 0; i < 10; ++i) {
        client.call(loginRequest());
        EXPECT_FALSE(client.lastOutcome().newConnection) << "call " << i;
        EXPECT_EQ(client.lastOutcome().localPort, port);
    }
    // The service records one line for each request: the first call and the ten in the loop make
    // 11.
    EXPECT_EQ(readLines(requests).size(), 11u);
}

TEST_F(Transport, EachRequestHasItsOwnIdentifier) {
    Client client(configuration(), served);
    client.call(loginRequest());
    client.call(loginRequest());
    const std::vector<std::string> lines = readLines(requests);
    // ASSERT, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    const auto idOf = [](const std::string& line) {
        // The searched key, with its colon and blank, is 13 characters long; the 14th skipped is
        // the opening quote of the value. The next 20 characters are what gets compared, so
        // identifiers must differ within them.
        return line.substr(line.find("\"requestId\": ") + 14, 20);
    };
    EXPECT_NE(idOf(lines[0]), idOf(lines[1]));
}

TEST_F(Transport, ServiceNotRunningIsConnectionFailed) {
    Configuration c = configuration();
    // The service of the fixture is running, but the client is pointed at a port where nobody
    // answers.
    c.address = "http://127.0.0.1:" + std::to_string(unusedPort()) + "/tessaro";
    Client client(c, served);
    const RuntimeError error = callError(client, loginRequest());
    const std::string message = toUtf8(error.description());
    EXPECT_EQ(error.number(), err::ConnectionFailed);
    EXPECT_NE(message.find("operation login: connection to " + c.address + " failed"), std::string::npos)
        << message;
    expectNoValues(message);
}

TEST_F(Transport, SlowServiceIsTimedOutAtTheTotalTimeout) {
    reply("login.delay", "5000");
    Configuration c = configuration();
    c.totalTimeout = std::chrono::milliseconds(300);
    Client client(c, served);
    const RuntimeError error = callError(client, loginRequest());
    EXPECT_EQ(error.number(), err::TimedOut);
    // The limit set is 300 ms, and anything below 2000 ms is accepted, so scheduling delays on a
    // busy machine do not fail the test.
    EXPECT_LT(client.lastOutcome().elapsed, std::chrono::milliseconds(2000));
    EXPECT_NE(toUtf8(error.description()).find("total 300 ms"), std::string::npos) << error.what();
    expectNoValues(toUtf8(error.description()));
}

TEST_F(Transport, StatusOtherThan2xxIsHttpStatus) {
    // 302 is among them: a redirect is reported as a status like an error and is not followed.
    for (const char* status : {"500", "404", "302"}) {
        reply("login.status", status);
        Client client(configuration(), served);
        const RuntimeError error = callError(client, loginRequest());
        EXPECT_EQ(error.number(), err::HttpStatus);
        // The outcome keeps the status even though the call ended in an error.
        EXPECT_EQ(client.lastOutcome().httpStatus, std::atol(status));
        EXPECT_NE(toUtf8(error.description()).find(std::string("answered HTTP ") + status), std::string::npos)
            << error.what();
    }
}

TEST_F(Transport, ReplyLimitIsCountedWhileTheReplyArrives) {
    Configuration c = configuration();
    // One MiB, the 1048576 bytes the message must name.
    c.replyLimit = 1024 * 1024;

    // Streamed without a length: the transfer must stop soon after the limit, not at the end.
    reply("login.oversize", std::to_string(512LL * 1024 * 1024));
    Client streamed(c, served);
    const RuntimeError error = callError(streamed, loginRequest());
    EXPECT_EQ(error.number(), err::ReplyTooLarge);
    // Data arrives in pieces, so the count may pass the limit a little before the transfer stops:
    // up to 512 KiB more is accepted, which is 1572864 bytes in all.
    EXPECT_LT(streamed.lastOutcome().bytesReceived, c.replyLimit + 512 * 1024);
    EXPECT_NE(toUtf8(error.description()).find("exceeds the limit of 1048576 bytes"), std::string::npos)
        << error.what();

    // With a declared length beyond the limit, no body byte is taken at all.
    std::filesystem::remove(replies / "login.oversize");
    // The body is only blanks, since it must be refused for its size before anyone tries to read
    // it as XML.
    reply("login.xml", std::string(2 * 1024 * 1024, ' '));
    Client declared(c, served);
    EXPECT_EQ(callError(declared, loginRequest()).number(), err::ReplyTooLarge);
    EXPECT_EQ(declared.lastOutcome().bytesReceived, 0u);
}

// Header lines longer than the transport takes are the reply's fault, not the connection's.
TEST_F(Transport, AReplyHeaderTooLargeIsAReplyOverItsLimit) {
    // Eight lines of 40 KiB each stay below the limit of 102400 bytes for one line but together
    // exceed 204800. The first case below is the reverse, a single line of 150 KiB, so each limit
    // is reached by itself.
    std::string manyLines;
    for (int i = 0; i < 8; ++i)
        manyLines += "X-Part-" + std::to_string(i) + ": " + std::string(40 * 1024, 'b') + "\r\n";
    const std::pair<std::string, std::string> cases[] = {
        {"X-Big: " + std::string(150 * 1024, 'a') + "\r\n", "has a header line of more than 102400 bytes"},
        {manyLines, "has headers of more than 204800 bytes in all"},
    };
    for (const auto& [headers, told] : cases) {
        SCOPED_TRACE(told);
        // Apart from its headers the answer is an ordinary 200 with a body of two bytes, so the
        // headers alone can cause the failure.
        test::CannedServer server("HTTP/1.1 200 OK\r\n" + headers +
                                  "Content-Length: 2\r\nConnection: close\r\n\r\nok");
        // Starts from the defaults rather than configuration(), because the address is that of the
        // canned server.
        Configuration c;
        c.address = "http://" + server.at() + "/tessaro";
        Client client(c, served);
        const RuntimeError error = callError(client, loginRequest());
        const std::string message = toUtf8(error.description());
        EXPECT_EQ(error.number(), err::ReplyTooLarge);
        // The error carries the HTTP status although the transfer broke off: the status line came
        // before the headers that were too long.
        EXPECT_NE(message.find("operation login: reply from " + c.address + " " + told +
                               ", more than the transport takes (HTTP 200, stopped after "),
                  std::string::npos)
            << message;
    }
}

TEST_F(Transport, ReplyOfExactlyTheLimitIsTaken) {
    const std::string body = encodeReply(Reply{"", std::nullopt, responseWith(u"ok")});
    reply("login.xml", body);
    Configuration c = configuration();
    // The limit is inclusive: a body of exactly this size is taken, and with a limit one byte
    // lower the same body is refused.
    c.replyLimit = body.size();
    Client exact(c, served);
    EXPECT_NO_THROW(exact.call(loginRequest()));
    c.replyLimit = body.size() - 1;
    Client under(c, served);
    EXPECT_EQ(callError(under, loginRequest()).number(), err::ReplyTooLarge);
}

TEST_F(Transport, BadRepliesAreReportedWithTheirNumbers) {
    // The HTTP exchange succeeds in every case, and the failure comes from reading the body. A
    // well-formed reply with a class that is not served has a number of its own, UnexpectedType;
    // the rest are ReplyMalformed. The identifier another-one cannot match the one the client made
    // for its request.
    const std::pair<std::string, std::int32_t> cases[] = {
        {"<reply version=\"1\"><result>", err::ReplyMalformed},
        {"<!DOCTYPE reply [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><reply version=\"1\"/>",
         err::ReplyMalformed},
        {"<reply version=\"1\"><result>" +
             [] {
                 std::string deep;
                 for (int i = 0; i < 100; ++i)
                     deep += "<array>";
                 return deep;
             }() +
             "</result></reply>",
         err::ReplyMalformed},
        {"<reply version=\"1\" requestId=\"another-one\"><result><empty/></result></reply>",
         err::ReplyMalformed},
        {"<reply version=\"1\"><result><object type=\"ADODB.Stream\"/></result></reply>",
         err::UnexpectedType},
    };
    // One client goes through all the cases, so a refused reply must leave it fit for the next
    // call.
    Client client(configuration(), served);
    for (const auto& [body, number] : cases) {
        reply("login.xml", body);
        const RuntimeError error = callError(client, loginRequest());
        EXPECT_EQ(error.number(), number) << body;
        const std::string message = toUtf8(error.description());
        EXPECT_NE(message.find("operation login: "), std::string::npos) << message;
        // The status in the message tells a reader that the connection worked and the content was
        // at fault.
        EXPECT_NE(message.find("HTTP 200"), std::string::npos) << message;
    }
}

TEST_F(Transport, FaultIsAResultWhoseTextStaysOutOfTheSummary) {
    // The fault text names the user on purpose, so the check of the summary has something to find
    // if the text leaks. The line break at the end of the file is not part of the fault the client
    // sees.
    reply("login.fault", "Utente mrossi sconosciuto\n");
    Client client(configuration(), served);
    const CallResult result = client.call(loginRequest());
    // A fault does not throw: the call returns normally, and it is for the caller to look at the
    // fault. ASSERT protects the dereference that follows.
    ASSERT_TRUE(result.reply.fault.has_value());
    EXPECT_EQ(*result.reply.fault, u"Utente mrossi sconosciuto");
    EXPECT_NE(result.summary.find("fault"), std::string::npos);
    expectNoValues(result.summary);
}

TEST_F(Transport, TraceShowsEachRequestWithSecretsHidden) {
    Configuration c = configuration();
    c.address.insert(c.address.find("127.0.0.1"), "mario:hunter2@");
    c.traceFile = (folder / "trace.txt").string();
    Request request = loginRequest();
    // A secret one level down, inside a record, under a name that merely contains the word
    // password.
    request.parameters.push_back(
        {4, u"credenziali", u"QZ_VORTAK.Utente",
         Object{u"QZ_VORTAK.Utente",
                {Property{u"UserPassword", u"Tessaro.wrappedString", fromUtf8(Secret)}}}});
    Client client(c, served);
    const CallResult result = client.call(request);

    const std::string trace = readFile(c.traceFile);
    EXPECT_EQ(trace.find(Secret), std::string::npos) << trace;
    EXPECT_EQ(trace.find("hunter2"), std::string::npos) << trace;
    // The summary names the address too, so the password has to be taken out there as well.
    EXPECT_EQ(result.summary.find("hunter2"), std::string::npos) << result.summary;
    EXPECT_NE(trace.find("Authorization: ***"), std::string::npos) << trace;
    EXPECT_NE(trace.find("name=\"password\" type=\"Tessaro.wrappedString\"><string>***</string>"),
              std::string::npos);
    EXPECT_NE(trace.find("name=\"UserPassword\" type=\"Tessaro.wrappedString\"><string>***</string>"),
              std::string::npos);
    EXPECT_NE(trace.find("<string>mrossi</string>"), std::string::npos); // other values are shown
    EXPECT_NE(trace.find("---- HTTP 200 from "), std::string::npos) << trace;

    // The service itself got the real value.
    EXPECT_NE(readFile(requests).find(Secret), std::string::npos);
}

TEST_F(Transport, TraceThatCannotBeWrittenDoesNotStopTheCall) {
    Configuration c = configuration();
    // The parent folder does not exist, so the file cannot be opened.
    c.traceFile = (folder / "no-such-folder" / "trace.txt").string();
    Client client(c, served);
    const CallResult result = client.call(loginRequest());
    // The call returns normally, and the summary is where the trace failure is told.
    EXPECT_NE(result.summary.find("the request trace could not be written"), std::string::npos)
        << result.summary;
}

// Each request and its outcome are one block, appended at once: processes that share the trace
// file never split one another's blocks.
TEST_F(Transport, ProcessesSharingATraceWriteWholeBlocks) {
    constexpr int Processes = 4;
    constexpr int CallsEach = 40;
    Configuration c = configuration();
    c.traceFile = (folder / "trace.txt").string();
    std::vector<pid_t> children;
    for (int p = 0; p < Processes; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            // The client is made after the fork, so no connection or other client state is shared
            // between the processes.
            Client client(c, served);
            for (int i = 0; i < CallsEach; ++i) {
                try {
                    client.call(loginRequest());
                } catch (const RuntimeError&) {
                    // A test failure recorded in the child would not reach the parent, so failures
                    // are counted and passed on through the exit status.
                    ++failures;
                }
            }
            // _exit ends the child at once, without running destructors or exit handlers or
            // flushing copied output buffers. Returning instead would let the child run the rest
            // of the test and clean up things the parent still uses.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    // The trace is read only after every child has ended, when no more blocks can be added.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a call failed";
    }

    // Blocks: "==== <time> request <id>", the request naming that id, then one "---- " line.
    std::vector<std::vector<std::string>> blocks;
    for (const std::string& line : readLines(c.traceFile)) {
        // rfind with position 0 tests whether the line begins with the mark, without searching
        // further.
        if (line.rfind("==== ", 0) == 0)
            blocks.emplace_back();
        // ASSERT, because back() on an empty list is undefined.
        ASSERT_FALSE(blocks.empty()) << "the trace does not begin with a block: " << line;
        blocks.back().push_back(line);
    }
    // 4 processes with 40 calls each must leave 160 blocks.
    ASSERT_EQ(blocks.size(), std::size_t{Processes * CallsEach});
    int split = 0;
    for (const std::vector<std::string>& block : blocks) {
        // The identifier is what follows the last blank of the block's first line.
        const std::string id = block.front().substr(block.front().rfind(' ') + 1);
        const auto outcomes = std::count_if(block.begin(), block.end(),
                                            [](const std::string& l) { return l.rfind("---- ", 0) == 0; });
        const bool namesItsRequest = std::any_of(block.begin(), block.end(), [&](const std::string& l) {
            return l.find("<request ") != std::string::npos &&
                   l.find("requestId=\"" + id + "\"") != std::string::npos;
        });
        // If two processes mixed their lines, two opening lines could come before either outcome:
        // the first block would then have no outcome and the second two. A request that landed
        // under another's opening line is caught by its identifier.
        if (outcomes != 1 || block.back().rfind("---- HTTP 200 from ", 0) != 0 || !namesItsRequest)
            ++split;
    }
    EXPECT_EQ(split, 0) << "of " << blocks.size() << " blocks";
}

// A failure inside the transport is one of the gateway's numbers, and nothing of it is left behind.
TEST_F(Transport, ASetUpThatLibcurlRefusesIsAnInvalidConfiguration) {
    Configuration c = configuration();
    // On a 64-bit system this is more than the signed 64-bit number libcurl takes for
    // MAXFILESIZE_LARGE can hold.
    c.replyLimit = std::numeric_limits<std::size_t>::max(); // only a configuration made in code says so
    try {
        // The error must come from the constructor, before any call is made.
        Client client(c, served);
        ADD_FAILURE() << "the transport was set up";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), err::ConfigInvalid);
        EXPECT_EQ(error.source(), err::Source);
        // The description names the option that was refused, so the setting can be found.
        EXPECT_NE(toUtf8(error.description()).find("MAXFILESIZE_LARGE"), std::string::npos) << error.what();
    }
}

TEST_F(Transport, AFailureThroughAProxyNamesTheProxyWithoutItsPassword) {
    Configuration c = configuration();
    const std::string proxy = "127.0.0.1:" + std::to_string(unusedPort());
    // Nothing listens at the proxy's port, so the connection fails at the proxy and not at the
    // service.
    c.proxy = "http://agent:pr0xy-pw@" + proxy;
    c.traceFile = (folder / "trace.txt").string();
    Client client(c, served);
    const std::string message = toUtf8(callError(client, loginRequest()).description());
    // The user name stays readable and only the password is replaced, in the error as well as in
    // the trace below.
    EXPECT_NE(
        message.find("connection to " + c.address + " through proxy http://agent:***@" + proxy + " failed"),
        std::string::npos)
        << message;
    const std::string trace = readFile(c.traceFile);
    EXPECT_NE(trace.find("---- connection to " + c.address + " through proxy http://agent:***@" + proxy),
              std::string::npos)
        << trace;
    // One search over both texts; joining them saves repeating the check.
    EXPECT_EQ((message + trace).find("pr0xy-pw"), std::string::npos);
}

TEST_F(Transport, ProxyComesOnlyFromTheConfiguration) {
    // libcurl reads these variables by itself when it is given no proxy, so the client has to
    // overrule them. If it did not, this call would go to port 9 instead of the service.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        setenv(name, "http://127.0.0.1:9", 1);
    Client client(configuration(), served);
    EXPECT_NO_THROW(client.call(loginRequest()));
    // The environment belongs to the whole process, so the variables are removed before other
    // tests run.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(name);

    // The counterpart: a proxy named in the configuration is used. The service itself is running,
    // so the failure can only come from going through the dead proxy.
    Configuration viaProxy = configuration();
    viaProxy.proxy = "http://127.0.0.1:" + std::to_string(unusedPort());
    Client proxied(viaProxy, served);
    EXPECT_EQ(callError(proxied, loginRequest()).number(), err::ConnectionFailed);
}

// Through a proxy that refuses the credentials, an http and an https service fail alike: the proxy's
// 407 is neither the service's answer nor a bare broken tunnel. The credentials reach the proxy
// decoded from the percent-encoding of the proxy address.
TEST_F(Transport, AProxyThatRefusesTheCredentialsIsOneConnectionFailureForEitherScheme) {
    test::CannedServer proxy("HTTP/1.1 407 Proxy Authentication Required\r\n"
                             "Proxy-Authenticate: Basic realm=\"gw\"\r\nContent-Length: 0\r\n"
                             "Connection: close\r\n\r\n");
    // Nothing listens at the target, and nothing needs to: the proxy answers 407 itself and never
    // passes the request on.
    const std::string target = "127.0.0.1:" + std::to_string(unusedPort());
    // Makes one call through the proxy and returns its message in a form that can be compared
    // whole. The credentials, if any, must end in @ because they are put straight before the
    // proxy's address.
    const auto failure = [&](const std::string& scheme, const std::string& credentials) {
        Configuration c;
        c.address = scheme + "://" + target + "/tessaro";
        c.proxy = "http://" + credentials + proxy.at();
        Client client(c, served);
        const RuntimeError error = callError(client, loginRequest());
        EXPECT_EQ(error.number(), err::ConnectionFailed) << scheme;
        std::string message = toUtf8(error.description());
        const std::size_t elapsed = message.find(" after ");
        const std::size_t detail = message.find(" (");
        // Cuts from the word after up to the opening bracket, so a message ending in failed, the
        // time and the detail becomes failed and the detail. The message is left as it is if
        // either mark is missing or they come in the other order.
        if (elapsed != std::string::npos && detail != std::string::npos && elapsed < detail)
            message.erase(elapsed, detail - elapsed); // the time differs from call to call
        return message;
    };
    // The user name is shown as the configuration spells it, with %40 still encoded.
    const std::string refused = "through proxy http://ag%40nt:***@" + proxy.at() +
                                " failed (the proxy refused the credentials: HTTP 407)";
    EXPECT_EQ(failure("http", "ag%40nt:p%3Aw%2Fd@"),
              "operation login: connection to http://" + target + "/tessaro " + refused);
    EXPECT_EQ(failure("https", "ag%40nt:p%3Aw%2Fd@"),
              "operation login: connection to https://" + target + "/tessaro " + refused);

    const std::vector<std::string> got = proxy.requests();
    // The http call came first and the https call second; the call without credentials is made
    // later and is not counted here.
    ASSERT_EQ(got.size(), 2u);
    // For a plain http service the proxy receives the request itself, with the full address in its
    // first line.
    EXPECT_EQ(got[0].rfind("POST http://" + target + "/tessaro HTTP/1.1\r\n", 0), 0u) << got[0];
    // For https the client first asks for a tunnel, so the proxy sees only CONNECT with host and
    // port, and its refusal arrives before any TLS.
    EXPECT_EQ(got[1].rfind("CONNECT " + target + " HTTP/1.1\r\n", 0), 0u) << got[1];
    // The decoded form: %40 is @, %3A is a colon and %2F is a slash. In the Basic scheme the first
    // colon ends the user name, so the password is p:w/d, with a colon of its own.
    const std::string credentials("ag@nt:p:w/d");
    const std::string authorization =
        "Proxy-Authorization: Basic " + toBase64(ByteArray(credentials.begin(), credentials.end()));
    for (const std::string& request : got)
        EXPECT_NE(request.find(authorization), std::string::npos) << request;

    // Without credentials the proxy's demand says so.
    EXPECT_EQ(failure("https", ""), "operation login: connection to https://" + target +
                                        "/tessaro through proxy http://" + proxy.at() +
                                        " failed (the proxy asks for credentials and the configuration "
                                        "gives none: HTTP 407)");
}

// The same loopback service behind TLS. A test that needs another certificate calls serveWith
// again, which starts the service with that one.
class Https : public LoopbackTest {
protected:
    void SetUp() override {
        // This SetUp does not call the one it overrides, so the replies folder is made here.
        std::filesystem::create_directory(replies);
        serveWith(certificates.server("cert"));
    }

    // The key is looked for beside the certificate under the same stem, cert.key for cert.pem,
    // which is how Certificates names the pair.
    void serveWith(const std::filesystem::path& certificate) {
        testservice::ServiceOptions options;
        options.cert = certificate;
        options.key = certificate.parent_path() / (certificate.stem().string() + ".key");
        start(options);
    }

    // Uses the folder of the base class, which is constructed before this member.
    test::Certificates certificates{folder.path()};
    std::filesystem::path cert = folder / "cert.pem";
};

TEST_F(Https, SelfSignedCertificateIsRefusedByDefault) {
    Client client(configuration(), served);
    const RuntimeError error = callError(client, loginRequest());
    EXPECT_EQ(error.number(), err::TlsFailure);
    EXPECT_NE(toUtf8(error.description()).find("TLS failure with https://127.0.0.1:"), std::string::npos)
        << error.what();
    // The handshake failed before anything was sent, so the service recorded no request and the
    // password never left the client.
    EXPECT_EQ(readLines(requests).size(), 0u);
}

TEST_F(Https, SelfSignedCertificateIsAcceptedWithItsCaFile) {
    Configuration c = configuration();
    // A self-signed certificate is its own issuer, so naming it as the CA file is enough to trust
    // it.
    c.caFile = cert.string();
    Client client(c, served);
    EXPECT_NO_THROW(client.call(loginRequest()));
    EXPECT_NO_THROW(client.call(loginRequest()));
    // The second call reuses the TLS connection and needs no new handshake.
    EXPECT_FALSE(client.lastOutcome().newConnection);
    EXPECT_EQ(readLines(requests).size(), 2u);
}

TEST_F(Https, VerificationCanBeTurnedOff) {
    Configuration c = configuration();
    // No CA file is given, so the certificate is as untrusted as in the test that refuses it; this
    // setting alone lets the call through.
    c.verifyTls = false;
    Client client(c, served);
    EXPECT_NO_THROW(client.call(loginRequest()));
}

// The service's certificate is signed by CA2, which the system's store trusts; caFile names CA1.
// The store is made to trust CA2 in a private mount namespace of a child process, where a folder
// holding CA2 stands over /etc/ssl/certs (libcurl's default CA file and CA folder), so that
// nothing outside the child sees it.
TEST_F(Https, CaFileIsTheOnlyTrustEvenWhenTheSystemTrustsTheService) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root for a private mount namespace (unshare)";
    // ca1 signs nothing here. It is a valid CA, but not the one that issued the service's
    // certificate.
    certificates.authority("ca1");
    certificates.authority("ca2");
    serveWith(certificates.server("service", "ca2"));
    const std::filesystem::path store = folder / "store";
    std::filesystem::create_directory(store);
    // The store offers CA2 in both ways it may be looked up: as a bundle under the usual file
    // name, and in a folder whose certificates rehash makes findable by hash.
    std::filesystem::copy_file(folder / "ca2.pem", store / "ca2.pem");
    std::filesystem::copy_file(folder / "ca2.pem", store / "ca-certificates.crt");
    test::Certificates::rehash(store);

    // The child's exit status carries one of these, as it cannot report to the test framework
    // directly.
    enum Outcome { Refused = 0, Accepted, OtherError, SystemStoreIgnored, NoNamespace };
    // Made after serveWith, so that it describes the service just started.
    Configuration onlyCa1 = configuration();
    onlyCa1.caFile = (folder / "ca1.pem").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: the child first gets its own mount namespace, then makes all mounts
        // in it private, as they may be shared and would pass a new mount on to the parent's
        // namespace. Only then is the store mounted over the system's folder.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(store.c_str(), "/etc/ssl/certs", nullptr, MS_BIND, nullptr) != 0)
            _exit(NoNamespace);
        try {
            // A control call without a CA file. It must succeed, for otherwise the refusal below
            // could come from a store that was never read.
            Client(configuration(), served).call(loginRequest());
        } catch (const RuntimeError&) {
            _exit(SystemStoreIgnored);
        }
        try {
            // The same service and the same store, but now with CA1 named, so trust in the
            // system's store must no longer count.
            Client(onlyCa1, served).call(loginRequest());
        } catch (const RuntimeError& error) {
            // Another kind of failure would not show that the certificate was refused, so it gets
            // its own status.
            _exit(error.number() == err::TlsFailure ? Refused : OtherError);
        }
        _exit(Accepted);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // GTEST_SKIP and FAIL return from the test, so no case runs on into the next.
    switch (WEXITSTATUS(status)) {
    case NoNamespace:
        GTEST_SKIP() << "no private mount namespace here (unshare or mount refused)";
    case SystemStoreIgnored:
        FAIL() << "the system's store was not consulted without a caFile: the test proves nothing";
    case Accepted:
        FAIL() << "a service that only the system trusts was accepted although caFile names another CA";
    case OtherError:
        FAIL() << "the call failed, but not with the TLS failure";
    default:
        EXPECT_EQ(WEXITSTATUS(status), Refused);
    }
}

} // namespace
} // namespace qz::tessaro::wire
