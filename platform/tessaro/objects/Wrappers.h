#pragma once
// The three value wrappers: one class template, one nullable value.

#include "qzcom/Object.h"
#include "tessaro/Wrappers.h"
#include "tessaro/wire/DirectReply.h"
#include "tessaro/wire/Value.h"

#include <string>

namespace qz::tessaro {

// How the gate reads and fills a wrapper that Tessaro made, without the copies that its public
// members make; known only inside Tessaro.so.
struct IWrapperContent : IUnknown {
    QZ_INTERFACE(IWrapperContent, "{5219DED0-7A60-4DC7-B77E-0F44F34597C2}")
    virtual wire::Value content() const = 0; // Null, or the value held
    // Null, or a value of the wrapper's kind (anything else leaves the wrapper as it is).
    virtual void setContent(const wire::Value& value) = 0;
};

template <class Interface, class Held>
struct WrapperTraits;
template <>
struct WrapperTraits<wrappedString, std::u16string> {
    using Arg = BSTR;
    using Out = BSTR;
    static std::u16string take(BSTR value) { return std::u16string(bstrView(value)); }
    static void give(const std::u16string& value, BSTR* result) { *result = allocBstr(value); }
};
template <class Number>
struct NumberTraits {
    using Arg = Number;
    using Out = Number;
    static Number take(Number value) { return value; }
    static void give(Number value, Number* result) { *result = value; }
};
template <>
struct WrapperTraits<wrappedLong, LONG> : NumberTraits<LONG> {};
template <>
struct WrapperTraits<wrappedDouble, double> : NumberTraits<double> {};

template <class Interface, class Held>
class Wrapper : public Object<Wrapper<Interface, Held>, Interface, IWrapperContent> {
    using Traits = WrapperTraits<Interface, Held>;
    using Arg = typename Traits::Arg;
    using Out = typename Traits::Out;

public:
    HRESULT get_Value(Out* result) override {
        if (!result)
            return E_POINTER;
        return boundary([&] { Traits::give(value_, result); });
    }
    HRESULT put_Value(Arg value) override {
        return boundary([&] {
            value_ = Traits::take(value);
            null_ = false;
        });
    }
    HRESULT get_IsNull(VARIANT_BOOL* result) override {
        if (!result)
            return E_POINTER;
        *result = null_ ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT put_IsNull(VARIANT_BOOL value) override {
        null_ = value != VARIANT_FALSE;
        if (null_)
            value_ = Held{};
        return S_OK;
    }

    wire::Value content() const override {
        if (null_)
            return wire::Null{};
        if constexpr (std::is_same_v<Held, LONG>)
            return wire::Value(std::int32_t{value_});
        else
            return wire::Value(value_);
    }
    void setContent(const wire::Value& value) override {
        if (value.isNull()) {
            null_ = true;
            value_ = Held{};
            return;
        }
        if constexpr (std::is_same_v<Held, std::u16string>) {
            if (value.kind() == wire::Value::Kind::String)
                value_ = value.string();
            else
                return;
        } else if constexpr (std::is_same_v<Held, LONG>) {
            if (value.kind() == wire::Value::Kind::Long)
                value_ = value.longValue();
            else
                return;
        } else {
            if (value.kind() == wire::Value::Kind::Double)
                value_ = value.doubleValue();
            else
                return;
        }
        null_ = false;
    }

    // How the reply builder fills a wrapper it made: the value itself, or a text of the reply
    // converted straight into the wrapper.
    void assign(Held value) {
        value_ = std::move(value);
        null_ = false;
    }
    void assignText(const wire::DocumentText& text) requires std::is_same_v<Held, std::u16string> {
        value_.resize(text.raw().size());
        value_.resize(text.writeUtf16(value_.data()));
        null_ = false;
    }

private:
    Held value_{};
    bool null_ = true;
};

using WrappedString = Wrapper<wrappedString, std::u16string>;
using WrappedLong = Wrapper<wrappedLong, LONG>;
using WrappedDouble = Wrapper<wrappedDouble, double>;

} // namespace qz::tessaro
