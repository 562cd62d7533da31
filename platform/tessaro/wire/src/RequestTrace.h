#pragma once
// The optional request trace: each request envelope as sent, with the values of secrets and any
// authorisation replaced by "***", followed by one line on how the exchange ended. A request and
// its outcome go to the file as one block in one append, so that processes sharing the file never
// split each other's blocks.

#include "tessaro/wire/Envelope.h"

#include <string>
#include <string_view>

namespace qz::tessaro::wire {

class RequestTrace {
public:
    explicit RequestTrace(std::string path)
        : path_(std::move(path)) {}

    bool enabled() const noexcept { return !path_.empty(); }

    // The block of a request, timed now, before it is sent.
    std::string requestBlock(const Request& request, std::string_view displayAddress,
                             bool sendsAuthorization) const;
    // Appends the block with its outcome line; false when the file could not be written.
    bool write(std::string block, std::string_view outcome) const;

private:
    std::string path_;
};

} // namespace qz::tessaro::wire
