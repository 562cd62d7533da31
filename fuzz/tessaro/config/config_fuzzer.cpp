// The configuration reader: any text is either refused with 50002 (invalid configuration) and no
// other error, or accepted; an accepted configuration, written out and read again, gives exactly
// the same settings.

#include "FuzzInput.h"
#include "qzcom/RuntimeError.h"
#include "tessaro/wire/Configuration.h"
#include "tessaro/wire/ErrorNumbers.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace {

namespace wire = qz::tessaro::wire;
using qz::fuzz::finding;
using qz::fuzz::visible;

// Relative file names in a configuration are taken from this file's folder.
constexpr std::string_view Origin = "/fuzz/gateway.xml";

wire::Configuration read(std::string_view text, const char* what) {
    try {
        return wire::parseConfiguration(text, Origin);
    } catch (const qz::RuntimeError& error) {
        finding(std::string(what) + " was refused: " + error.what() + "\n" + std::string(text));
    }
}

std::string settingsText(const wire::Configuration& c) {
    return "address " + visible(c.address) + ", connectTimeoutMs " +
           std::to_string(c.connectTimeout.count()) + ", totalTimeoutMs " +
           std::to_string(c.totalTimeout.count()) + ", verifyTls " + (c.verifyTls ? "true" : "false") +
           ", caFile " + visible(c.caFile) + ", proxy " + visible(c.proxy) + ", replyLimitBytes " +
           std::to_string(c.replyLimit) + ", traceFile " + visible(c.traceFile);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    wire::Configuration accepted;
    try {
        accepted = wire::parseConfiguration(text, Origin);
    } catch (const qz::RuntimeError& error) {
        if (error.number() != wire::err::ConfigInvalid)
            finding(std::string("a refused configuration raised ") + error.what());
        return 0;
    } catch (const std::exception& error) {
        finding(std::string("a configuration raised ") + error.what());
    }

    const std::string written = wire::configurationXml(accepted);
    const wire::Configuration again = read(written, "the written configuration");
    if (!(again == accepted))
        finding("the written configuration reads back otherwise\n  read:      " + settingsText(accepted) +
                "\n  read back: " + settingsText(again));
    return 0;
}
