// The registration store reader: any file content reads as a store (its entries), and the store
// written back reads as the same entries and writes as the same text.

#include "FuzzInput.h"
#include "qzcom/Registry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using qz::fuzz::finding;
using qz::fuzz::visible;
namespace registry = qz::registry;

std::string describe(const registry::Entry& e) {
    std::string out = visible(e.kind);
    for (const std::string& field : e.fields)
        out += " " + visible(field);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const std::vector<registry::Entry> entries = registry::parseStore(content);
    const std::string written = registry::storeText(entries);
    const std::vector<registry::Entry> again = registry::parseStore(written);
    if (again.size() != entries.size())
        finding(std::to_string(entries.size()) + " entries read back as " + std::to_string(again.size()) +
                "\n" + visible(written));
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!(again[i] == entries[i]))
            finding("entry " + std::to_string(i + 1) + " " + describe(entries[i]) + " read back as " +
                    describe(again[i]));
    if (registry::storeText(again) != written)
        finding("a store written back writes otherwise\n" + visible(written));
    return 0;
}
