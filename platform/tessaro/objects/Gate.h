#pragma once
// The delegate gate: one remote call per invoke, reported through its LogHandler.
// Threads: one caller at a time, on its own thread; its connection is not shared between threads.

#include "Parametro.h"
#include "ReplyBuilder.h"
#include "Reporter.h"
#include "Results.h"
#include "qzcom/Object.h"
#include "tessaro/Gate.h"
#include "tessaro/wire/Client.h"

#include <memory>

namespace qz::tessaro {

// Threads: a gate lives in the thread that created it and is called from there only; no marshalling.
class PortaDelegata : public Object<PortaDelegata, _PortaDelegata, norvelLoggerhandler> {
public:
    HRESULT initialise(_PortDefinition* definition) override;
    HRESULT invoke(BSTR* operation, SAFEARRAY** parameters, _Parametro** result) override;
    HRESULT get_LogHandler(_LogHandler** result) override { return reporter_.get(result); }
    HRESULT putref_LogHandler(_LogHandler* value) override { return reporter_.set(value); }

private:
    // What a call came to: its number (0: it went through), the event text, the fault's detail.
    struct Report {
        std::int32_t number;
        std::u16string text;
        ComPtr<ErrorDetail> detail;
    };
    // Fills reply with the reply's value when the call goes through.
    Report perform(std::u16string_view operation, SAFEARRAY* parameters, Parametro& reply);

    std::unique_ptr<wire::Client> client_;
    ClassCache classes_;
    Reporter reporter_;
};

} // namespace qz::tessaro
