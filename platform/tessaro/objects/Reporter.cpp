/*
 * Keeps the logger and turns the outcome of a call into two logger calls, first ObjErr, then the
 * event. Both results go through check, so no event is written when setting ObjErr fails.
 */
#include "Reporter.h"

#include "qzcom/ErrorInfo.h"
#include "qzcom/Text.h"
#include "tessaro/ErrorNumbers.h"
#include "tessaro/wire/MessageText.h"

namespace qz::tessaro {

HRESULT Reporter::get(_LogHandler** result) const {
    if (!result)
        return E_POINTER;
    *result = handler_.get();
    // The caller gets a reference of its own and must release it. Without a handler it gets null,
    // still with S_OK.
    if (*result)
        (*result)->AddRef();
    return S_OK;
}

HRESULT Reporter::set(_LogHandler* handler) {
    handler_ = ComPtr<_LogHandler>(handler);
    return S_OK;
}

void Reporter::succeeded(std::u16string_view text) const {
    if (!handler_)
        return;
    IDispatch* none = nullptr;
    check(handler_->putref_ObjErr(&none), err::Source);
    write(text, 0, lumvek::ErrorType::Info);
}

void Reporter::failed(std::int32_t number, std::u16string_view text, IDispatch* detail) const {
    if (!handler_)
        return;
    IDispatch* object = detail;
    check(handler_->putref_ObjErr(&object), err::Source);
    write(text, number, lumvek::ErrorType::Error);
}

void Reporter::write(std::u16string_view text, std::int32_t number, lumvek::ErrorType errorType) const {
    Bstr message(wire::printableText(text, wire::EventLimit));
    Bstr code(decimalText(number));
    // WriteEvent takes its arguments by address, so even the constant ones need variables that
    // last for the call.
    SHORT type = lumvek::valueOf(errorType);
    VARIANT_BOOL show = VARIANT_FALSE;
    VARIANT_BOOL written = VARIANT_FALSE;
    check(handler_->WriteEvent(message.inOut(), code.inOut(), &type, &show, &written), err::Source);
}

} // namespace qz::tessaro
