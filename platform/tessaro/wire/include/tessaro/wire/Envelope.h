#pragma once
// The request and reply envelopes and their XML form (described in platform/tessaro/README.md).
//
// Decoding is strict and safe for any input: a malformed envelope raises qz::RuntimeError with
// err::ReplyMalformed, an object of a class the caller does not serve (in a reply) err::UnexpectedType.
// The messages say what is wrong and where, never a value of the envelope.

#include "tessaro/wire/TypeNames.h"
#include "tessaro/wire/Value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz::tessaro::wire {

struct Parameter {
    int slot = 0; // position in the caller's parameter array, from 1
    std::u16string name;
    std::u16string typeName; // declared type, see Value.h
    Value value;

    bool operator==(const Parameter&) const = default;
};

struct Request {
    std::u16string operation;
    std::string requestId;             // 1 to 64 characters of [A-Za-z0-9._-]
    std::vector<Parameter> parameters; // in slot order

    bool operator==(const Request&) const = default;
};

struct Reply {
    std::string requestId;               // may be empty: canned replies need not name the request
    std::optional<std::u16string> fault; // the service's fault text, when it answered with one
    Value result; // Empty, Null or a reply object, as a rule; a fault may come with one (else Empty)

    bool operator==(const Reply&) const = default;
};

struct EncodeOptions {
    // Writes "***" in place of the value of every parameter or property with a secret name (for traces).
    bool maskSecrets = false;
};

std::string encodeRequest(const Request& request, const EncodeOptions& options = {});
// The same into `out`, which it replaces: a caller can keep one buffer for all its requests.
void encodeRequest(const Request& request, std::string& out, const EncodeOptions& options = {});
std::string encodeReply(const Reply& reply);

Request decodeRequest(std::string_view xml);
// Every object of the reply must be of a class that `served` admits. `expectedRequestId`: when both
// it and the reply's identifier are given they must match.
Reply decodeReply(std::string_view xml, const ServedTypes& served, std::string_view expectedRequestId = {});
// The same with `room` for the parser's copy of the document: a caller that keeps it for one reply
// after another allocates no new copy each time.
Reply decodeReply(std::string_view xml, const ServedTypes& served, std::string_view expectedRequestId,
                  std::string& room);

bool isValidRequestId(std::string_view id) noexcept;

} // namespace qz::tessaro::wire
