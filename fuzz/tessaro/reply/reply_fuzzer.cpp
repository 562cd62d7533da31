// The reply decoder: any bytes end in a reply or in one of its two errors (50009 malformed, 50012 a
// class Tessaro does not create); what it decoded survives its own encoding. The direct reader
// takes only documents the decoder takes, with the decoder's values.

#include "FuzzInput.h"
#include "DirectValues.h"
#include "qzcom/RuntimeError.h"
#include "tessaro/Identities.h"
#include "tessaro/wire/Envelope.h"
#include "tessaro/wire/ErrorNumbers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace wire = qz::tessaro::wire;
    using qz::fuzz::finding;
    static const wire::ServedTypes served{servedProgIdPrefixes};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<wire::Reply> direct = wire::test::readDirectly(text, served);
    wire::Reply reply;
    try {
        reply = wire::decodeReply(text, served);
    } catch (const qz::RuntimeError& error) {
        if (error.number() != wire::err::ReplyMalformed && error.number() != wire::err::UnexpectedType)
            finding(std::string("a refused reply raised ") + error.what());
        if (direct)
            finding(std::string("the direct reader took a reply the decoder refuses: ") + error.what());
        return 0;
    }
    // Compared as text, which NaN does not upset.
    const std::string encoded = wire::encodeReply(reply);
    if (direct && wire::encodeReply(*direct) != encoded)
        finding("the direct reader read a reply otherwise than the decoder\n" + encoded);
    try {
        if (wire::encodeReply(wire::decodeReply(encoded, served)) != encoded)
            finding("a decoded reply, encoded and decoded again, encodes otherwise\n" + encoded);
    } catch (const qz::RuntimeError& error) {
        finding(std::string("a decoded reply, encoded again, does not decode: ") + error.what() + "\n" +
                encoded);
    }
    return 0;
}
