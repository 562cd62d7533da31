#include "ConfigReader.h"

#include "Results.h"
#include "qzcom/Text.h"
#include "tessaro/ErrorNumbers.h"

namespace qz::tessaro {

HRESULT ConfigReader::readDefinition(BSTR* path, _PortDefinition** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return boundary([&] {
        const std::u16string_view file = path ? bstrView(*path) : std::u16string_view();
        ComPtr<PortDefinition> definition;
        try {
            definition = make<PortDefinition>(wire::readConfigFile(wire::pathFromSystem(file)));
        } catch (const RuntimeError& error) {
            if (error.number() != err::ConfigMissing && error.number() != err::ConfigInvalid)
                throw;
            reporter_.failed(error.number(), error.description());
            return;
        }
        reporter_.succeeded(u"configuration read from " + std::u16string(file));
        *result = definition.detach();
    });
}

} // namespace qz::tessaro
