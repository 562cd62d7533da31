#include "Gate.h"

#include "qzcom/Text.h"
#include "tessaro/ErrorNumbers.h"
#include "ObjectTypes.h"
#include "Parametro.h"
#include "ReplyBuilder.h"
#include "RequestReader.h"
#include "Results.h"

namespace qz::tessaro {

namespace {
bool isTessaroNumber(std::int32_t number) {
    return number >= err::ConfigMissing && number <= err::UnexpectedType;
}

// Runs step; its failure with `number` gets `head` put before its description.
template <class Step>
auto withContext(std::int32_t number, std::u16string_view head, Step&& step) {
    try {
        return step();
    } catch (const RuntimeError& error) {
        if (error.number() != number) throw;
        throw RuntimeError(error.number(), error.source(), std::u16string(head) + error.description());
    }
}
} // namespace

HRESULT PortaDelegata::initialise(_PortDefinition* definition) {
    return boundary([&] {
        const ComPtr<IPortSettings> settings = queryInterface<IPortSettings>(definition);
        if (!settings || settings->settings().address.empty())
            throw RuntimeError(err::ConfigInvalid, err::Source,
                               u"initialise needs a port definition read by " + std::u16string(progIdConfigReader));
        client_ = std::make_unique<wire::Client>(settings->settings());
    });
}

HRESULT PortaDelegata::invoke(BSTR* operation, SAFEARRAY** parameters, _Parametro** result) {
    if (!result) return E_POINTER;
    return boundary([&] {
        ComPtr<_Parametro>::attach(std::exchange(*result, nullptr)).reset();
        const std::u16string_view name = operation ? bstrView(*operation) : std::u16string_view();
        const std::u16string where = u"operation " + fromUtf8(nameText(name)) + u": ";
        ComPtr<Parametro> reply = make<Parametro>();

        // What happened, for the report: the number (0: the call went through) and the text.
        std::int32_t number = 0;
        std::u16string text;
        ComPtr<ErrorDetail> detail;
        if (!client_) {
            number = err::NotInitialised;
            text = where + u"the gate is not initialised";
        } else {
            try {
                wire::Request request = withContext(err::UnknownName, where, [&] {
                    return readRequest(name, parameters ? *parameters : nullptr);
                });
                wire::CallResult call = client_->call(std::move(request));
                text = fromUtf8(call.summary);
                if (call.reply.fault) {
                    number = err::ServiceFault;
                    detail = make<ErrorDetail>(std::move(*call.reply.fault));
                } else {
                    if (call.reply.result.kind() == wire::Value::Kind::Object)
                        reply->setTypeName(call.reply.result.object().typeName);
                    reply->setValue(withContext(err::UnexpectedType, text + u"; ",
                                                [&] { return buildReply(call.reply.result, classes_); }));
                }
            } catch (const RuntimeError& error) {
                if (!isTessaroNumber(error.number())) throw;
                number = error.number();
                text = error.description();
            }
        }
        if (number == 0)
            reporter_.succeeded(text);
        else
            reporter_.failed(number, text, detail ? detail->as<_ErrorDetail>() : nullptr);
        *result = reply.detach();
    });
}

} // namespace qz::tessaro
