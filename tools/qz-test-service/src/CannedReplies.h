#pragma once
// How the service answers an operation, from the files in its replies folder (looked at for every
// request, so a test may change them between calls; ReplyFolder keeps them in memory meanwhile). For
// operation OP the files OP.* are used when any of OP.status, OP.fault, OP.oversize or OP.xml exists,
// otherwise default.*; the first of these wins:
//   NAME.status    a number: answer with that HTTP status and a short text body
//   NAME.fault     a text: answer with a fault envelope holding it (one final line break dropped)
//   NAME.oversize  a number of bytes: stream a reply that long, chunked, without a length
//   NAME.xml       the reply body, sent as it is (how a test sends a broken reply, or a fault with a result)
// With none of them: a reply holding an empty QZ_VORTAK.VortakResponse. Independently, OP.delay
// (else default.delay) holds milliseconds to wait before answering.

#include "ReplyFolder.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace qz::testservice {

struct Answer {
    enum class Kind { Body, Status, Oversize };
    Kind kind = Kind::Body;
    int status = 200;
    std::shared_ptr<const std::string> body; // Body and Status
    std::size_t oversize = 0;                // Oversize: bytes to stream
    std::chrono::milliseconds delay{0};
    std::string problem; // a directive file that could not be used; answered with status 500
};

class CannedReplies {
public:
    explicit CannedReplies(std::filesystem::path folder)
        : folder_(std::move(folder)) {}

    // `operation` is UTF-8; names that are no plain file names get the default answer.
    Answer answerFor(const std::string& operation, const std::string& requestId) const;

private:
    ReplyFolder folder_;
};

// The first bytes of an oversized reply; the rest is filler inside a string.
extern const char OversizeHead[];

} // namespace qz::testservice
