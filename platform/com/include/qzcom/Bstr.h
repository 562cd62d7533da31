#pragma once
// BSTR: UTF-16 text with a 32-bit byte count stored before the first character and a
// terminating NUL after the last; embedded NULs are kept. A null BSTR is the empty string.

#include "qzcom/Types.h"

#include <string>
#include <string_view>
#include <utility>

BSTR SysAllocString(LPCOLESTR text);
BSTR SysAllocStringLen(LPCOLESTR text, UINT length); // text may be null: length NULs
int SysReAllocStringLen(BSTR* target, LPCOLESTR text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

namespace qz {

// Allocates a BSTR; throws std::bad_alloc when memory runs out.
BSTR allocBstr(std::u16string_view text);
inline std::u16string_view bstrView(BSTR text) {
    return text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view();
}

// Owns one BSTR.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::u16string_view text)
        : s_(allocBstr(text)) {}
    explicit Bstr(const char16_t* text)
        : Bstr(std::u16string_view(text ? text : u"")) {}
    explicit Bstr(const std::u16string& text)
        : Bstr(std::u16string_view(text)) {}
    Bstr(const Bstr& other)
        : s_(other.s_ ? allocBstr(other.view()) : nullptr) {}
    Bstr(Bstr&& other) noexcept
        : s_(std::exchange(other.s_, nullptr)) {}
    Bstr& operator=(Bstr other) noexcept {
        std::swap(s_, other.s_);
        return *this;
    }
    ~Bstr() { SysFreeString(s_); }

    static Bstr attach(BSTR owned) {
        Bstr b;
        b.s_ = owned;
        return b;
    }
    // A copy that the receiver owns (for [out] results).
    static BSTR copyOf(BSTR text) { return text ? allocBstr(bstrView(text)) : nullptr; }

    BSTR get() const { return s_; }
    BSTR release() { return std::exchange(s_, nullptr); }
    BSTR* out() {
        reset();
        return &s_;
    }
    // For [in, out] arguments: the string stays and the callee may replace it.
    BSTR* inOut() { return &s_; }
    void reset() { SysFreeString(std::exchange(s_, nullptr)); }

    std::u16string_view view() const { return bstrView(s_); }
    std::u16string str() const { return std::u16string(view()); }
    std::string utf8() const;
    UINT length() const { return SysStringLen(s_); }
    bool empty() const { return length() == 0; }

    friend bool operator==(const Bstr& a, const Bstr& b) { return a.view() == b.view(); }
    friend bool operator==(const Bstr& a, std::u16string_view b) { return a.view() == b; }

private:
    BSTR s_ = nullptr;
};

} // namespace qz
