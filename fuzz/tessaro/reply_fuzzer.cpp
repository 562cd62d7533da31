// Any bytes given to the reply decoder end in a reply or in one of its two errors.

#include "qzcom/RuntimeError.h"
#include "tessaro/Identities.h"
#include "tessaro/wire/Envelope.h"
#include "tessaro/wire/ErrorNumbers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace wire = qz::tessaro::wire;
    static const wire::ServedTypes served{servedProgIdPrefixes};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const wire::Reply reply = wire::decodeReply(text, served);
        // What was decoded must survive its own encoding (compared as text, which NaN does not upset).
        const std::string encoded = wire::encodeReply(reply);
        if (wire::encodeReply(wire::decodeReply(encoded, served)) != encoded)
            std::abort();
    } catch (const qz::RuntimeError& error) {
        if (error.number() != wire::err::ReplyMalformed && error.number() != wire::err::UnexpectedType)
            std::abort();
    }
    return 0;
}
