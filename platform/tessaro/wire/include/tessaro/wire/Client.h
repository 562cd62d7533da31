#pragma once
// A whole exchange with the service: encode the request, trace it, post it, decode the reply.
// One Client per gate; not for use from several threads at once.

#include "tessaro/wire/Configuration.h"
#include "tessaro/wire/DirectReply.h"
#include "tessaro/wire/Envelope.h"
#include "tessaro/wire/Transport.h"
#include "tessaro/wire/TypeNames.h"

#include <memory>
#include <string>

namespace qz::tessaro::wire {

struct CallResult {
    Reply reply;         // reply.fault set: the service answered with a fault (err::ServiceFault),
                         // reply.result then holds any response that came with it
    std::string summary; // for the log: operation, address, HTTP status, elapsed time; never a value
    bool direct = false; // the result went straight to a handler; reply.result stays Empty
};

class Client {
public:
    // `served`: the classes a reply may carry objects of.
    Client(Configuration configuration, ServedTypes served);

    // Raises qz::RuntimeError with the failure's number (err::ConnectionFailed ... err::UnexpectedType)
    // and a message like `summary`. A fault is a result, not an error. An empty requestId is filled in.
    CallResult call(Request request);
    // The same, with a reply that the direct reader takes (DirectReply.h) read straight into
    // `handler`; any other is decoded as call(request) decodes it, and the handler left empty.
    CallResult call(Request request, ReplyHandler& handler);

    const Configuration& configuration() const noexcept { return configuration_; }
    // Facts of the last post (connection reuse, port); for tests and diagnostics.
    const PostOutcome& lastOutcome() const noexcept { return lastOutcome_; }

private:
    CallResult exchange(Request& request, ReplyHandler* handler);

    Configuration configuration_;
    ServedTypes served_;
    Transport transport_;
    PostOutcome lastOutcome_;
    std::string body_;        // of the request; kept, so that its room serves the next one
    std::string replyRoom_;   // the decoder's copy of the reply, kept for the same reason
    TypeNameCache typeNames_; // the direct reader's
};

// A new identifier, unique within the process and unlikely to repeat across processes.
std::string newRequestId();

} // namespace qz::tessaro::wire
