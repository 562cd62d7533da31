#pragma once
// The LogHandler an object reports to, and the two kinds of report: an information event with
// error code "0" for what went through, an error event with its number for what did not.
// Without a LogHandler nothing is reported. A failure of the logger itself is raised. Each event
// text is made one printable line of at most wire::EventLimit characters (MessageText.h).

#include "lumvek/LogConstants.h"
#include "lumvek/LogHandler.h"
#include "qzcom/ComPtr.h"

#include <cstdint>
#include <string_view>

namespace qz::tessaro {

class Reporter {
public:
    HRESULT get(_LogHandler** result) const;
    HRESULT set(_LogHandler* handler);

    void succeeded(std::u16string_view text) const;
    // detail, when given, goes into the logger's ObjErr before the event; otherwise ObjErr is
    // emptied, so that it never describes an earlier call.
    void failed(std::int32_t number, std::u16string_view text, IDispatch* detail = nullptr) const;

private:
    void write(std::u16string_view text, std::int32_t number, lumvek::ErrorType errorType) const;

    ComPtr<_LogHandler> handler_;
};

} // namespace qz::tessaro
