#pragma once
// The configuration reader: a configuration file as a port definition, reported through its
// LogHandler.

#include "Reporter.h"
#include "qzcom/Object.h"
#include "tessaro/Gate.h"

namespace qz::tessaro {

class ConfigReader : public Object<ConfigReader, _ConfigReader, norvelLoggerhandler> {
public:
    HRESULT get_LogHandler(_LogHandler** result) override { return reporter_.get(result); }
    HRESULT putref_LogHandler(_LogHandler* value) override { return reporter_.set(value); }
    HRESULT readDefinition(BSTR* path, _PortDefinition** result) override;

private:
    Reporter reporter_;
};

} // namespace qz::tessaro
