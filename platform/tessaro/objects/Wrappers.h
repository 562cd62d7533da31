#pragma once
// The three value wrappers: one class template, one nullable value.

#include "qzcom/Object.h"
#include "tessaro/Wrappers.h"

#include <string>

namespace qz::tessaro {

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
class Wrapper : public Object<Wrapper<Interface, Held>, Interface> {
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

private:
    Held value_{};
    bool null_ = true;
};

using WrappedString = Wrapper<wrappedString, std::u16string>;
using WrappedLong = Wrapper<wrappedLong, LONG>;
using WrappedDouble = Wrapper<wrappedDouble, double>;

} // namespace qz::tessaro
