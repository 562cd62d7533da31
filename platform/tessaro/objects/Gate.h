#pragma once
// The delegate gate: one remote call per invoke, reported through its LogHandler.

#include <memory>

#include "qzcom/Object.h"
#include "tessaro/Gate.h"
#include "tessaro/wire/Client.h"
#include "ReplyBuilder.h"
#include "Reporter.h"

namespace qz::tessaro {

class PortaDelegata : public Object<PortaDelegata, _PortaDelegata, norvelLoggerhandler> {
public:
    HRESULT initialise(_PortDefinition* definition) override;
    HRESULT invoke(BSTR* operation, SAFEARRAY** parameters, _Parametro** result) override;
    HRESULT get_LogHandler(_LogHandler** result) override { return reporter_.get(result); }
    HRESULT putref_LogHandler(_LogHandler* value) override { return reporter_.set(value); }

private:
    std::unique_ptr<wire::Client> client_;
    ClassCache classes_;
    Reporter reporter_;
};

} // namespace qz::tessaro
