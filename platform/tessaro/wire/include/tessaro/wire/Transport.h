#pragma once
// One HTTP(S) POST per call over libcurl, on a connection kept open across calls. No retry: a call
// may change the service's data.

#include "tessaro/wire/Configuration.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qz::tessaro::wire {

// TooLarge: a body over the configured limit; HeaderTooLarge: header lines longer than the
// transport takes (one over libcurl's CURL_MAX_HTTP_HEADER, or over 200 KiB in all).
enum class PostFailure { None, ConnectionFailed, TimedOut, TlsFailure, HttpStatus, TooLarge, HeaderTooLarge };

struct PostOutcome {
    PostFailure failure = PostFailure::None;
    long httpStatus = 0; // 0 when no status line arrived
    std::chrono::milliseconds elapsed{0};
    std::string body;              // the reply body (complete only when failure is None or HttpStatus)
    std::size_t bytesReceived = 0; // body bytes that arrived, counting any that went past the limit
    bool newConnection = false;    // false when an open connection was reused
    long localPort = 0;
    std::string detail; // libcurl's message for a failed transfer; never holds request data
};

// The error number of a failure (err::ConnectionFailed, ...); 0 for None.
std::int32_t errorNumber(PostFailure failure) noexcept;

class Transport {
public:
    explicit Transport(const Configuration& configuration);
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    PostOutcome post(std::string_view body);
    // The same into `outcome`, which it replaces; the room of its body serves the reply, so that a
    // caller that keeps one outcome allocates no new body for each call.
    void post(std::string_view body, PostOutcome& outcome);

    // What happened, where and how long it took, without any content of the exchange.
    std::string describe(const PostOutcome& outcome) const;

    // The service address with any password in it replaced by "***".
    const std::string& displayAddress() const noexcept;
    // Whether the address carries credentials, which go out as an Authorization header.
    bool sendsAuthorization() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qz::tessaro::wire
