/*
 * Carries one request to the service and brings back its reply. The request is encoded, posted
 * and, if tracing is on, written to the trace; only then is the outcome judged and the reply read.
 * Buffers for the body, the outcome and the decoding are members used again by the next call, so
 * calls on one Client must not overlap.
 */
#include "tessaro/wire/Client.h"

#include "RequestTrace.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"
#include "tessaro/wire/ErrorNumbers.h"
#include "tessaro/wire/MessageText.h"

#include <atomic>
#include <charconv>
#include <random>

namespace qz::tessaro::wire {

namespace {
// Room past this size is let go once a reply has been read.
constexpr std::size_t KeptRoom = 1024 * 1024;

[[noreturn]] void fail(std::int32_t number, const std::string& message) {
    throw RuntimeError(number, err::Source, fromUtf8(message));
}
} // namespace

// Ids differ within a process by the counter and between processes by a random part drawn once.
// With a random part of 0x2A, the first id is "000000000000002a-1".
std::string newRequestId() {
    static const std::uint64_t processPart = [] {
        std::random_device entropy;
        return (std::uint64_t{entropy()} << 32) ^ entropy();
    }();
    static std::atomic<std::uint64_t> counter{0};
    // The process part as 16 hex digits, a dash, the counter in decimal.
    std::string id(16, '0');
    // Fills from the right, lowest four bits first, which keeps the leading zeros.
    for (int i = 15, shift = 0; i >= 0; --i, shift += 4)
        id[static_cast<std::size_t>(i)] = "0123456789abcdef"[(processPart >> shift) & 0xF];
    // A 64-bit counter has at most 20 decimal digits, so to_chars has room enough.
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, ++counter).ptr;
    id += '-';
    id.append(digits, static_cast<std::size_t>(end - digits));
    return id;
}

// The transport is built from the member, because the parameter has been moved from by then. This
// needs configuration_ to be declared before transport_.
Client::Client(Configuration configuration, ServedTypes served)
    : configuration_(std::move(configuration))
    , served_(std::move(served))
    , transport_(configuration_) {}

CallResult Client::call(Request request) {
    return exchange(request, nullptr);
}

CallResult Client::call(Request request, ReplyHandler& handler) {
    return exchange(request, &handler);
}

// Fills in a missing request id in the caller's by-value copy; the same id then goes to the code
// that reads the reply.
CallResult Client::exchange(Request& request, ReplyHandler* handler) {
    if (request.requestId.empty())
        request.requestId = newRequestId();
    const std::string operation = operationLabel(request.operation);
    encodeRequest(request, body_);

    const RequestTrace trace(configuration_.traceFile);
    std::string traceBlock;
    if (trace.enabled())
        traceBlock =
            trace.requestBlock(request, transport_.displayAddress(), transport_.sendsAuthorization());

    transport_.post(body_, lastOutcome_);
    std::string summary = transport_.describe(lastOutcome_);
    // A trace that cannot be written does not fail the call; the summary mentions it. Writing
    // comes before the failure check below, so that failed posts are traced as well.
    if (trace.enabled() && !trace.write(std::move(traceBlock), summary))
        summary += "; the request trace could not be written to " + configuration_.traceFile;

    if (lastOutcome_.failure != PostFailure::None)
        fail(errorNumber(lastOutcome_.failure), operation + summary);

    CallResult result;
    DirectReply direct;
    try {
        // When there is no handler, or the direct reading returns false, the same body is decoded
        // into a full reply instead.
        if (handler &&
            readReplyDirectly(lastOutcome_.body, served_, request.requestId, *handler, direct, typeNames_)) {
            result.reply.requestId = std::move(direct.requestId);
            result.reply.fault = std::move(direct.fault);
            result.direct = true;
        } else {
            result.reply = decodeReply(lastOutcome_.body, served_, request.requestId, replyRoom_);
            if (replyRoom_.capacity() > KeptRoom)
                replyRoom_ = std::string(); // a rare huge reply is not kept for ever
        }
        if (lastOutcome_.body.capacity() > KeptRoom)
            lastOutcome_.body = std::string(); // nor its body, once read
    } catch (const RuntimeError& error) {
        // The error keeps its number and gains the operation and the transport summary in its
        // text.
        const std::string what =
            error.number() == err::UnexpectedType ? "reply of an unexpected type" : "malformed reply";
        fail(error.number(), operation + what + " (" + summary + "): " + toUtf8(error.description()));
    }
    // A fault is a reply like any other here: it is returned in the result, not thrown.
    result.summary =
        operation + (result.reply.fault ? "the service answered with a fault (" + summary + ")" : summary);
    return result;
}

} // namespace qz::tessaro::wire
