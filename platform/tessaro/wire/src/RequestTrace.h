#pragma once
// The optional request trace: each request envelope as sent, with the values of secrets and any
// authorisation replaced by "***", and one line on how the exchange ended.

#include "tessaro/wire/Envelope.h"

#include <string>
#include <string_view>

namespace qz::tessaro::wire {

class RequestTrace {
public:
    explicit RequestTrace(std::string path)
        : path_(std::move(path)) {}

    bool enabled() const noexcept { return !path_.empty(); }

    // Each returns false when the file could not be written.
    bool writeRequest(const Request& request, std::string_view displayAddress, bool sendsAuthorization) const;
    bool writeOutcome(std::string_view description) const;

private:
    bool append(const std::string& text) const;

    std::string path_;
};

} // namespace qz::tessaro::wire
