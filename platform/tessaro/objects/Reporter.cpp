#include "Reporter.h"

#include "qzcom/ErrorInfo.h"
#include "qzcom/Text.h"
#include "tessaro/ErrorNumbers.h"

namespace qz::tessaro {

namespace {
// Error types of the logging library (LogParam).
constexpr SHORT ErrorTypeInfo = 10;
constexpr SHORT ErrorTypeError = 30;
constexpr std::size_t MaxEventText = 2000;
} // namespace

HRESULT Reporter::get(_LogHandler** result) const {
    if (!result)
        return E_POINTER;
    *result = handler_.get();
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
    write(text, 0, ErrorTypeInfo);
}

void Reporter::failed(std::int32_t number, std::u16string_view text, IDispatch* detail) const {
    if (!handler_)
        return;
    IDispatch* object = detail;
    check(handler_->putref_ObjErr(&object), err::Source);
    write(text, number, ErrorTypeError);
}

void Reporter::write(std::u16string_view text, std::int32_t number, SHORT errorType) const {
    Bstr message(eventText(text));
    Bstr code(decimalText(number));
    SHORT type = errorType;
    VARIANT_BOOL show = VARIANT_FALSE;
    VARIANT_BOOL written = VARIANT_FALSE;
    check(handler_->WriteEvent(message.inOut(), code.inOut(), &type, &show, &written), err::Source);
}

std::u16string eventText(std::u16string_view text) {
    std::u16string out(text.substr(0, MaxEventText));
    for (char16_t& c : out) {
        if (c < 0x20 || c == 0x7F)
            c = u' ';
    }
    if (text.size() > MaxEventText)
        out += u"...";
    return out;
}

} // namespace qz::tessaro
