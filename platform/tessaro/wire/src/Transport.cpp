#include "tessaro/wire/Transport.h"

#include "Address.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"
#include "tessaro/wire/ErrorNumbers.h"

#include <algorithm>
#include <curl/curl.h>
#include <mutex>
#include <new>

namespace qz::tessaro::wire {

namespace {
[[noreturn]] void fail(std::int32_t number, const std::string& what) {
    throw RuntimeError(number, err::Source, fromUtf8(what));
}

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            fail(err::ConnectionFailed,
                 "the transport could not be set up: libcurl could not be initialised");
    });
}

struct CurlCleanup {
    void operator()(CURL* curl) const noexcept { curl_easy_cleanup(curl); }
};
struct HeaderListCleanup {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};

std::string optionName(CURLoption option) {
    const curl_easyoption* known = curl_easy_option_by_id(option);
    return known != nullptr ? std::string("CURLOPT_") + known->name : "option " + std::to_string(option);
}

bool isTlsError(CURLcode code) noexcept {
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
        return true;
    default:
        return false;
    }
}

// A reply's header lines: libcurl takes a line of at most CURL_MAX_HTTP_HEADER bytes (one longer
// fails the transfer as if memory ran out), and the transport at most this many bytes in all, well
// below the total that libcurl itself takes (a line under its limit never reaches that first).
constexpr std::size_t MaxHeaderBytes = 200 * 1024;

// Status 407: the proxy wants credentials, for a tunnel (CONNECT) or for the request itself.
constexpr long ProxyAuthenticationRequired = 407;

// Room for a typical reply, so that the body is not copied again and again as it arrives.
constexpr std::size_t InitialBodyCapacity = 16 * 1024;
constexpr std::size_t MaxKeptBodyCapacity = 1024 * 1024;

std::string ms(std::chrono::milliseconds duration) {
    return std::to_string(duration.count()) + " ms";
}
} // namespace

std::int32_t errorNumber(PostFailure failure) noexcept {
    switch (failure) {
    case PostFailure::None:
        return 0;
    case PostFailure::ConnectionFailed:
        return err::ConnectionFailed;
    case PostFailure::TimedOut:
        return err::TimedOut;
    case PostFailure::TlsFailure:
        return err::TlsFailure;
    case PostFailure::HttpStatus:
        return err::HttpStatus;
    case PostFailure::TooLarge:
    case PostFailure::HeaderTooLarge:
        return err::ReplyTooLarge;
    }
    return err::ConnectionFailed;
}

struct Transport::Impl {
    Configuration configuration;
    std::string displayAddress;
    std::string where; // the address, and the proxy when there is one, for messages
    bool sendsAuthorization = false;
    bool proxyHasCredentials = false;
    // Declared after the header list it refers to, the handle is cleaned up first.
    std::unique_ptr<curl_slist, HeaderListCleanup> headers;
    std::unique_ptr<CURL, CurlCleanup> curl;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // State of the transfer under way.
    std::string* body = nullptr;
    std::size_t received = 0;
    bool tooLarge = false;
    std::size_t headerBytes = 0;
    bool headerTooLarge = false;

    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
        auto& self = *static_cast<Impl*>(user);
        const std::size_t length = size * count;
        self.received += length;
        if (self.body->size() + length > self.configuration.replyLimit) {
            self.tooLarge = true;
            return 0; // stops the transfer
        }
        if (self.received == length) { // the first piece: room for the whole body it announces, at once
            curl_off_t announced = -1;
            if (curl_easy_getinfo(self.curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) ==
                    CURLE_OK &&
                announced > 0 && static_cast<std::size_t>(announced) <= self.configuration.replyLimit)
                self.body->reserve(static_cast<std::size_t>(announced));
        }
        self.body->append(data, length);
        return length;
    }

    static std::size_t onHeader(char* /*data*/, std::size_t size, std::size_t count, void* user) {
        auto& self = *static_cast<Impl*>(user);
        const std::size_t length = size * count;
        self.headerBytes += length;
        if (self.headerBytes > MaxHeaderBytes) {
            self.headerTooLarge = true;
            return 0; // stops the transfer
        }
        return length;
    }

    // Every option stands for the configuration or for how Tessaro talks to the service; one that
    // libcurl refuses is a configuration this transport cannot serve.
    template <typename Option>
    void set(CURLoption option, Option value) {
        if (const CURLcode code = curl_easy_setopt(curl.get(), option, value); code != CURLE_OK)
            fail(err::ConfigInvalid, "the transport cannot use this configuration: libcurl refused " +
                                         optionName(option) + " (" + curl_easy_strerror(code) + ")");
    }

    void addHeader(const char* header) {
        curl_slist* head = curl_slist_append(headers.get(), header);
        if (head == nullptr)
            throw std::bad_alloc();
        if (!headers) // the first entry starts the list; the others join it
            headers.reset(head);
    }
};

Transport::Transport(const Configuration& configuration)
    : impl_(std::make_unique<Impl>()) {
    initialiseCurlOnce();
    Impl& self = *impl_;
    self.configuration = configuration;
    self.displayAddress = redactedAddress(configuration.address);
    self.where = self.displayAddress;
    if (!configuration.proxy.empty())
        self.where += " through proxy " + redactedProxy(configuration.proxy);
    self.curl.reset(curl_easy_init());
    if (!self.curl)
        fail(err::ConnectionFailed, "the transport could not be set up: libcurl could not create a transfer");

    for (const char* header :
         {"Content-Type: application/xml; charset=utf-8", "Accept: application/xml", "Expect:"})
        self.addHeader(header);

    self.set(CURLOPT_URL, configuration.address.c_str());
    self.set(CURLOPT_PROTOCOLS_STR, "http,https");
    self.set(CURLOPT_POST, 1L);
    self.set(CURLOPT_HTTPHEADER, self.headers.get());
    self.set(CURLOPT_USERAGENT, "Tessaro/1");
    self.set(CURLOPT_NOSIGNAL, 1L);
    self.set(CURLOPT_ERRORBUFFER, self.errorBuffer);
    self.set(CURLOPT_WRITEFUNCTION, &Impl::onData);
    self.set(CURLOPT_WRITEDATA, &self);
    self.set(CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    self.set(CURLOPT_HEADERDATA, &self);
    self.set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(configuration.connectTimeout.count()));
    self.set(CURLOPT_TIMEOUT_MS, static_cast<long>(configuration.totalTimeout.count()));
    self.set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(configuration.replyLimit));
    self.set(CURLOPT_SSL_VERIFYPEER, configuration.verifyTls ? 1L : 0L);
    self.set(CURLOPT_SSL_VERIFYHOST, configuration.verifyTls ? 2L : 0L);
    if (!configuration.caFile.empty()) {
        // Exactly that file: neither libcurl's default CA folder nor a store of the system.
        self.set(CURLOPT_CAINFO, configuration.caFile.c_str());
        self.set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
        self.set(CURLOPT_SSL_OPTIONS, 0L);
    }
    // An empty proxy also keeps libcurl from taking one from the environment.
    self.set(CURLOPT_PROXY, configuration.proxy.c_str());

    self.sendsAuthorization = hasCredentials(configuration.address);
    self.proxyHasCredentials = proxyHasCredentials(configuration.proxy);
}

Transport::~Transport() = default;

const std::string& Transport::displayAddress() const noexcept {
    return impl_->displayAddress;
}

bool Transport::sendsAuthorization() const noexcept {
    return impl_->sendsAuthorization;
}

PostOutcome Transport::post(std::string_view body) {
    PostOutcome outcome;
    post(body, outcome);
    return outcome;
}

void Transport::post(std::string_view body, PostOutcome& outcome) {
    Impl& self = *impl_;
    std::string room = std::move(outcome.body);
    room.clear();
    if (room.capacity() > MaxKeptBodyCapacity)
        room = std::string(); // a rare huge reply is not kept for ever
    outcome = PostOutcome{};
    outcome.body = std::move(room);
    self.body = &outcome.body;
    outcome.body.reserve(std::min<std::size_t>(self.configuration.replyLimit, InitialBodyCapacity));
    self.received = 0;
    self.tooLarge = false;
    self.headerBytes = 0;
    self.headerTooLarge = false;
    self.errorBuffer[0] = 0;

    CURLcode code = curl_easy_setopt(self.curl.get(), CURLOPT_POSTFIELDS, body.data());
    if (code == CURLE_OK)
        code = curl_easy_setopt(self.curl.get(), CURLOPT_POSTFIELDSIZE_LARGE,
                                static_cast<curl_off_t>(body.size()));
    const auto start = std::chrono::steady_clock::now();
    if (code == CURLE_OK)
        code = curl_easy_perform(self.curl.get());
    outcome.elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    self.body = nullptr;

    outcome.bytesReceived = self.received;
    long connects = 0;
    long tunnelStatus = 0;
    curl_off_t firstByte = 0;
    curl_easy_getinfo(self.curl.get(), CURLINFO_RESPONSE_CODE, &outcome.httpStatus);
    curl_easy_getinfo(self.curl.get(), CURLINFO_HTTP_CONNECTCODE, &tunnelStatus);
    curl_easy_getinfo(self.curl.get(), CURLINFO_STARTTRANSFER_TIME_T, &firstByte);
    curl_easy_getinfo(self.curl.get(), CURLINFO_NUM_CONNECTS, &connects);
    curl_easy_getinfo(self.curl.get(), CURLINFO_LOCAL_PORT, &outcome.localPort);
    outcome.newConnection = connects > 0;

    // Through a proxy a 407 is the proxy's answer: the same failure whether it refused the tunnel
    // to an https address or the request to an http one (which goes through no tunnel).
    if (!self.configuration.proxy.empty() &&
        (tunnelStatus == ProxyAuthenticationRequired ||
         (tunnelStatus == 0 && outcome.httpStatus == ProxyAuthenticationRequired))) {
        outcome.failure = PostFailure::ConnectionFailed;
        outcome.detail = self.proxyHasCredentials
                             ? "the proxy refused the credentials: HTTP 407"
                             : "the proxy asks for credentials and the configuration gives none: HTTP 407";
        return;
    }
    // Running out of memory once the reply has begun and before its body is a header line longer
    // than libcurl takes.
    if (self.headerTooLarge || (code == CURLE_OUT_OF_MEMORY && firstByte > 0 && self.received == 0)) {
        outcome.failure = PostFailure::HeaderTooLarge;
        outcome.detail =
            self.headerTooLarge
                ? "headers of more than " + std::to_string(MaxHeaderBytes) + " bytes in all"
                : "a header line of more than " + std::to_string(CURL_MAX_HTTP_HEADER) + " bytes";
        return;
    }
    if (code == CURLE_OK) {
        if (outcome.httpStatus < 200 || outcome.httpStatus > 299)
            outcome.failure = PostFailure::HttpStatus;
        return;
    }
    outcome.detail = self.errorBuffer[0] != 0 ? self.errorBuffer : curl_easy_strerror(code);
    if (code == CURLE_OPERATION_TIMEDOUT)
        outcome.failure = PostFailure::TimedOut;
    else if ((code == CURLE_WRITE_ERROR && self.tooLarge) || code == CURLE_FILESIZE_EXCEEDED)
        outcome.failure = PostFailure::TooLarge;
    else if (isTlsError(code))
        outcome.failure = PostFailure::TlsFailure;
    else
        outcome.failure = PostFailure::ConnectionFailed;
}

std::string Transport::describe(const PostOutcome& outcome) const {
    const Impl& self = *impl_;
    const std::string& where = self.where;
    switch (outcome.failure) {
    case PostFailure::None: { // every call: made in one piece
        const std::string& address = self.displayAddress;
        std::string text;
        text.reserve(32 + address.size());
        text.append("HTTP ").append(std::to_string(outcome.httpStatus)).append(" from ").append(address);
        text.append(" in ").append(std::to_string(outcome.elapsed.count())).append(" ms");
        return text;
    }
    case PostFailure::ConnectionFailed:
        return "connection to " + where + " failed after " + ms(outcome.elapsed) + " (" + outcome.detail +
               ")";
    case PostFailure::TimedOut:
        return "no complete reply from " + where + " within the timeouts (connect " +
               ms(self.configuration.connectTimeout) + ", total " + ms(self.configuration.totalTimeout) +
               "); gave up after " + ms(outcome.elapsed);
    case PostFailure::TlsFailure:
        return "TLS failure with " + where + " after " + ms(outcome.elapsed) + " (" + outcome.detail + ")";
    case PostFailure::HttpStatus:
        return where + " answered HTTP " + std::to_string(outcome.httpStatus) + " after " +
               ms(outcome.elapsed);
    case PostFailure::TooLarge:
        return "reply from " + where + " exceeds the limit of " +
               std::to_string(self.configuration.replyLimit) + " bytes (HTTP " +
               std::to_string(outcome.httpStatus) + ", stopped after " +
               std::to_string(outcome.bytesReceived) + " bytes, " + ms(outcome.elapsed) + ")";
    case PostFailure::HeaderTooLarge:
        return "reply from " + where + " has " + outcome.detail + ", more than the transport takes (" +
               (outcome.httpStatus != 0 ? "HTTP " + std::to_string(outcome.httpStatus) + ", " : "") +
               "stopped after " + ms(outcome.elapsed) + ")";
    }
    return "unknown outcome";
}

} // namespace qz::tessaro::wire
