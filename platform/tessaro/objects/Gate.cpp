#include "Gate.h"

#include "DirectBuilder.h"
#include "ObjectTypes.h"
#include "Parametro.h"
#include "ReplyBuilder.h"
#include "RequestReader.h"
#include "Results.h"
#include "qzcom/Text.h"
#include "tessaro/ErrorNumbers.h"
#include "tessaro/wire/MessageText.h"

#include <algorithm>

namespace qz::tessaro {

namespace {
// A failure that Tessaro found itself, as opposed to one that a caller's object raised.
bool isTessaroError(const RuntimeError& error) {
    return err::isTessaroNumber(error.number()) && error.source() == err::Source;
}

// A summary of the wire layer is ASCII as a rule (a name in it may not be).
std::u16string summaryText(const std::string& summary) {
    if (std::all_of(summary.begin(), summary.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::u16string(summary.begin(), summary.end());
    return fromUtf8(summary);
}

std::u16string where(std::u16string_view operation) {
    return fromUtf8(wire::operationLabel(operation));
}

// Runs step; its failure with `number` gets the text of `head` put before its description.
template <class Head, class Step>
auto withContext(std::int32_t number, Head&& head, Step&& step) {
    try {
        return step();
    } catch (const RuntimeError& error) {
        if (error.number() != number)
            throw;
        throw RuntimeError(error.number(), error.source(), head() + error.description());
    }
}
} // namespace

HRESULT PortaDelegata::initialise(_PortDefinition* definition) {
    return boundary([&] {
        const ComPtr<IPortSettings> settings = queryInterface<IPortSettings>(definition);
        if (!settings || settings->settings().address.empty())
            throw RuntimeError(err::ConfigInvalid, err::Source,
                               u"initialise needs a port definition read by " +
                                   std::u16string(progIdConfigReader));
        client_ = std::make_unique<wire::Client>(settings->settings(), servedTypes());
    });
}

HRESULT PortaDelegata::invoke(BSTR* operation, SAFEARRAY** parameters, _Parametro** result) {
    if (!result)
        return E_POINTER;
    return boundary([&] {
        ComPtr<_Parametro>::attach(std::exchange(*result, nullptr)).reset();
        ComPtr<Parametro> reply = make<Parametro>();
        const Report report = perform(operation ? bstrView(*operation) : std::u16string_view(),
                                      parameters ? *parameters : nullptr, *reply);
        if (report.number == 0)
            reporter_.succeeded(report.text);
        else
            reporter_.failed(report.number, report.text,
                             report.detail ? report.detail->as<_ErrorDetail>() : nullptr);
        *result = reply.detach();
    });
}

PortaDelegata::Report PortaDelegata::perform(std::u16string_view operation, SAFEARRAY* parameters,
                                             Parametro& reply) {
    if (!client_)
        return {err::NotInitialised, where(operation) + u"the gate is not initialised", nullptr};
    try {
        wire::Request request = withContext(
            err::UnknownName, [&] { return where(operation); },
            [&] { return readRequest(operation, parameters); });
        // The reply objects straight from the document, where the direct reader takes it; from the
        // decoded reply otherwise.
        DirectBuilder direct(classes_);
        wire::CallResult call = client_->call(std::move(request), direct);
        std::u16string text = summaryText(call.summary);
        // A fault may come with the service's response: that is built as usual and still returned.
        if (call.direct) {
            Variant value = direct.takeResult();
            if (value.isObject())
                reply.setTypeName(direct.resultType());
            reply.setValue(std::move(value));
        } else {
            reply.setValue(withContext(
                err::UnexpectedType, [&] { return text + u"; "; },
                [&] { return buildReply(call.reply.result, classes_); }));
            if (call.reply.result.kind() == wire::Value::Kind::Object)
                reply.setTypeName(call.reply.result.object().typeName);
        }
        if (call.reply.fault)
            return {err::ServiceFault, std::move(text), make<ErrorDetail>(std::move(*call.reply.fault))};
        return {0, std::move(text), nullptr};
    } catch (const RuntimeError& error) {
        if (!isTessaroError(error))
            throw;
        return {error.number(), error.description(), nullptr};
    }
}

} // namespace qz::tessaro
