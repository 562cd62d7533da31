#pragma once
// How a member's C++ argument types become automation parameters: the declared type of each,
// and the holder that turns an Invoke argument into the C++ argument and writes a by-reference
// argument back after the call. Members.h builds member descriptions on these traits.
//
// Supported argument types: BSTR, SHORT, LONG, BYTE, double, VARIANT_BOOL, VARIANT,
// IDispatch*, IUnknown*, pointers to interface structs (typed objects), SAFEARRAY*, and the
// by-reference forms BSTR*, SHORT*, LONG*, BYTE*, double*, VARIANT_BOOL*, VARIANT*, I**,
// SAFEARRAY**. Arrays default to arrays of VARIANT; qz::param(...).arrayOf(VT_UI1).

#include "qzcom/ComPtr.h"
#include "qzcom/Describe.h"
#include "qzcom/Interfaces.h"
#include "qzcom/SafeArray.h"

#include <concepts>
#include <type_traits>
#include <utility>

namespace qz {

struct ParamSpec {
    std::u16string_view name;
    std::uint8_t flags = 0;
    bool hasDefault = false;
    Variant defaultValue;
    VARTYPE arrayElement = 0;
    ParamSpec arrayOf(VARTYPE element) const {
        ParamSpec p = *this;
        p.arrayElement = element;
        return p;
    }
};
inline ParamSpec param(std::u16string_view name, std::uint8_t flags = 0) {
    return ParamSpec{name, flags, false, {}, 0};
}
inline ParamSpec param(std::u16string_view name, std::uint8_t flags, Variant defaultValue) {
    return ParamSpec{name, static_cast<std::uint8_t>(flags | ParamFlag::Optional), true,
                     std::move(defaultValue), 0};
}

template <class T>
concept ComInterface = std::is_base_of_v<IUnknown, T> && requires {
    T::iid;
};
template <class T>
concept DescribedRecord = !ComInterface<T> && requires {
    { T::describe() } -> std::same_as<const RecordDesc&>;
};
template <class T>
concept DescribedInterface = ComInterface<T> && requires {
    { T::describe() } -> std::same_as<const InterfaceDesc&>;
};

namespace detail {

// Converts an argument (a by-reference form is dereferenced) to vt; out owns the result.
HRESULT coerceArg(const VARIANT& src, VARTYPE vt, VARIANT& out);
// The object of an argument as interface iid: Empty and Nothing give null.
HRESULT queryArg(const VARIANT& src, const IID& iid, void** out);
// Stores value (owned; moved out) into the variable a VT_BYREF argument refers to,
// converted to that variable's type.
HRESULT storeBack(const VARIANT& byRefArg, VARIANT& value);

template <class T>
struct ScalarInfo;
template <>
struct ScalarInfo<SHORT> {
    static constexpr VARTYPE vt = VT_I2;
    static SHORT& value(VARIANT& v) { return v.iVal; }
    static SHORT* ref(const VARIANT& v) { return v.piVal; }
};
template <>
struct ScalarInfo<LONG> {
    static constexpr VARTYPE vt = VT_I4;
    static LONG& value(VARIANT& v) { return v.lVal; }
    static LONG* ref(const VARIANT& v) { return v.plVal; }
};
template <>
struct ScalarInfo<BYTE> {
    static constexpr VARTYPE vt = VT_UI1;
    static BYTE& value(VARIANT& v) { return v.bVal; }
    static BYTE* ref(const VARIANT& v) { return v.pbVal; }
};
template <>
struct ScalarInfo<double> {
    static constexpr VARTYPE vt = VT_R8;
    static double& value(VARIANT& v) { return v.dblVal; }
    static double* ref(const VARIANT& v) { return v.pdblVal; }
};
template <>
struct ScalarInfo<VARIANT_BOOL> {
    static constexpr VARTYPE vt = VT_BOOL;
    static VARIANT_BOOL& value(VARIANT& v) { return v.boolVal; }
    static VARIANT_BOOL* ref(const VARIANT& v) { return v.pboolVal; }
};
template <class T>
concept Scalar = requires {
    ScalarInfo<T>::vt;
};

template <class I>
constexpr TypeDesc objectType() {
    if constexpr (std::is_same_v<I, IDispatch>)
        return TypeDesc{VT_DISPATCH, {}, IID_IDispatch, nullptr};
    else if constexpr (std::is_same_v<I, IUnknown>)
        return TypeDesc{VT_UNKNOWN, {}, IID_IUnknown, nullptr};
    else
        return TypeDesc{std::is_base_of_v<IDispatch, I> ? VARTYPE{VT_DISPATCH} : VARTYPE{VT_UNKNOWN},
                        I::interfaceName, I::iid, nullptr};
}

inline const VARIANT* orDefault(const VARIANT* src, const ParamDesc& p) {
    return src ? src : p.hasDefault ? p.defaultValue.get() : nullptr;
}

template <class T>
struct ArgTraits {
    static_assert(sizeof(T) == 0, "unsupported automation parameter type");
};

template <Scalar T>
struct ArgTraits<T> {
    static constexpr bool byRef = false;
    static constexpr TypeDesc type() { return TypeDesc{ScalarInfo<T>::vt}; }
    struct Holder {
        T v{};
        HRESULT load(const VARIANT* src, const ParamDesc& p) {
            src = orDefault(src, p);
            if (!src)
                return S_OK;
            if (src->vt == ScalarInfo<T>::vt) {
                v = ScalarInfo<T>::value(const_cast<VARIANT&>(*src));
                return S_OK;
            }
            VARIANT t;
            VariantInit(&t);
            const HRESULT hr = coerceArg(*src, ScalarInfo<T>::vt, t);
            if (SUCCEEDED(hr))
                v = ScalarInfo<T>::value(t);
            return hr;
        }
        T arg() { return v; }
        HRESULT finish() { return S_OK; }
    };
};

template <>
struct ArgTraits<BSTR> {
    static constexpr bool byRef = false;
    static constexpr TypeDesc type() { return TypeDesc{VT_BSTR}; }
    struct Holder {
        VARIANT owned{};
        BSTR v = nullptr;
        Holder() { VariantInit(&owned); }
        Holder(const Holder&) = delete;
        ~Holder() { VariantClear(&owned); }
        HRESULT load(const VARIANT* src, const ParamDesc& p) {
            src = orDefault(src, p);
            if (!src)
                return S_OK;
            if (src->vt == VT_BSTR) {
                v = src->bstrVal;
                return S_OK;
            }
            if (src->vt == (VT_BYREF | VT_BSTR)) {
                v = *src->pbstrVal;
                return S_OK;
            }
            const HRESULT hr = coerceArg(*src, VT_BSTR, owned);
            if (SUCCEEDED(hr))
                v = owned.bstrVal;
            return hr;
        }
        BSTR arg() { return v; }
        HRESULT finish() { return S_OK; }
    };
};

template <>
struct ArgTraits<VARIANT> {
    static constexpr bool byRef = false;
    static constexpr TypeDesc type() { return TypeDesc{VT_VARIANT}; }
    struct Holder {
        VARIANT v{};
        Holder() { VariantInit(&v); }
        HRESULT load(const VARIANT* src, const ParamDesc& p) {
            src = orDefault(src, p);
            v = src ? derefView(*src) : Variant::missing().release(); // a view: the caller owns it
            return S_OK;
        }
        VARIANT arg() { return v; }
        HRESULT finish() { return S_OK; }
    };
};

template <ComInterface I>
struct ArgTraits<I*> {
    static constexpr bool byRef = false;
    static constexpr TypeDesc type() { return objectType<I>(); }
    struct Holder {
        ComPtr<I> v;
        HRESULT load(const VARIANT* src, const ParamDesc& p) {
            src = orDefault(src, p);
            return src ? queryArg(*src, I::iid, v.putVoid()) : S_OK;
        }
        I* arg() { return v.get(); }
        HRESULT finish() { return S_OK; }
    };
};

template <>
struct ArgTraits<SAFEARRAY*> {
    static constexpr bool byRef = false;
    static constexpr TypeDesc type() { return TypeDesc{VT_ARRAY | VT_VARIANT}; }
    struct Holder {
        SAFEARRAY* v = nullptr; // borrowed from the caller
        HRESULT load(const VARIANT* src, const ParamDesc& p) {
            src = orDefault(src, p);
            if (!src)
                return S_OK;
            const VARIANT d = derefView(*src);
            if (d.vt != p.type.vt)
                return DISP_E_TYPEMISMATCH;
            v = d.parray;
            return S_OK;
        }
        SAFEARRAY* arg() { return v; }
        HRESULT finish() { return S_OK; }
    };
};

// By-reference arguments. When the caller passes a reference to a variable of exactly the
// parameter's type, the callee works on that variable; otherwise on a converted copy that is
// written back to the caller's variable after the call (and dropped when the caller passed
// a value, not a reference).
template <Scalar T>
struct ArgTraits<T*> {
    static constexpr bool byRef = true;
    static constexpr TypeDesc type() { return TypeDesc{ScalarInfo<T>::vt}; }
    struct Holder {
        T local{};
        T* target = &local;
        const VARIANT* writeBack = nullptr;
        HRESULT load(const VARIANT* src, const ParamDesc& p) {
            if (src && src->vt == (VT_BYREF | ScalarInfo<T>::vt)) {
                target = ScalarInfo<T>::ref(*src);
                return S_OK;
            }
            if (src && (src->vt & VT_BYREF))
                writeBack = src;
            src = orDefault(src, p);
            if (!src)
                return S_OK;
            VARIANT t;
            VariantInit(&t);
            const HRESULT hr = coerceArg(*src, ScalarInfo<T>::vt, t);
            if (SUCCEEDED(hr))
                local = ScalarInfo<T>::value(t);
            return hr;
        }
        T* arg() { return target; }
        HRESULT finish() {
            if (!writeBack)
                return S_OK;
            VARIANT t;
            VariantInit(&t);
            t.vt = ScalarInfo<T>::vt;
            ScalarInfo<T>::value(t) = local;
            return storeBack(*writeBack, t);
        }
    };
};

template <>
struct ArgTraits<BSTR*> {
    static constexpr bool byRef = true;
    static constexpr TypeDesc type() { return TypeDesc{VT_BSTR}; }
    struct Holder {
        BSTR local = nullptr;
        BSTR* target = &local;
        const VARIANT* writeBack = nullptr;
        Holder() = default;
        Holder(const Holder&) = delete;
        ~Holder() { SysFreeString(local); }
        HRESULT load(const VARIANT* src, const ParamDesc& p) {
            if (src && src->vt == (VT_BYREF | VT_BSTR)) {
                target = src->pbstrVal;
                return S_OK;
            }
            if (src && (src->vt & VT_BYREF))
                writeBack = src;
            src = orDefault(src, p);
            if (!src)
                return S_OK;
            VARIANT t;
            VariantInit(&t);
            const HRESULT hr = coerceArg(*src, VT_BSTR, t);
            if (SUCCEEDED(hr))
                local = t.bstrVal;
            return hr;
        }
        BSTR* arg() { return target; }
        HRESULT finish() {
            if (!writeBack)
                return S_OK;
            VARIANT t;
            VariantInit(&t);
            t.vt = VT_BSTR;
            t.bstrVal = std::exchange(local, nullptr);
            return storeBack(*writeBack, t);
        }
    };
};

template <>
struct ArgTraits<VARIANT*> {
    static constexpr bool byRef = true;
    static constexpr TypeDesc type() { return TypeDesc{VT_VARIANT}; }
    struct Holder {
        VARIANT local{};
        VARIANT* target = &local;
        const VARIANT* writeBack = nullptr;
        Holder() { VariantInit(&local); }
        Holder(const Holder&) = delete;
        ~Holder() { VariantClear(&local); }
        HRESULT load(const VARIANT* src, const ParamDesc& p) {
            if (src && src->vt == (VT_BYREF | VT_VARIANT)) {
                target = src->pvarVal;
                return S_OK;
            }
            if (src && (src->vt & VT_BYREF))
                writeBack = src;
            src = orDefault(src, p);
            if (!src) {
                local = Variant::missing().release();
                return S_OK;
            }
            return VariantCopyInd(&local, src);
        }
        VARIANT* arg() { return target; }
        HRESULT finish() {
            if (!writeBack)
                return S_OK;
            VARIANT t = local;
            VariantInit(&local);
            return storeBack(*writeBack, t);
        }
    };
};

template <ComInterface I>
struct ArgTraits<I**> {
    static constexpr bool byRef = true;
    static constexpr TypeDesc type() { return objectType<I>(); }
    struct Holder {
        I* local = nullptr;
        I** target = &local;
        const VARIANT* writeBack = nullptr;
        Holder() = default;
        Holder(const Holder&) = delete;
        ~Holder() {
            if (local)
                local->Release();
        }
        HRESULT load(const VARIANT* src, const ParamDesc& p) {
            if constexpr (std::is_same_v<I, IDispatch>) {
                if (src && src->vt == (VT_BYREF | VT_DISPATCH)) {
                    target = src->ppdispVal;
                    return S_OK;
                }
            } else if constexpr (std::is_same_v<I, IUnknown>) {
                if (src && src->vt == (VT_BYREF | VT_UNKNOWN)) {
                    target = src->ppunkVal;
                    return S_OK;
                }
            }
            if (src && (src->vt & VT_BYREF))
                writeBack = src;
            src = orDefault(src, p);
            return src ? queryArg(*src, I::iid, reinterpret_cast<void**>(&local)) : S_OK;
        }
        I** arg() { return target; }
        HRESULT finish() {
            if (!writeBack)
                return S_OK;
            VARIANT t;
            VariantInit(&t);
            if constexpr (std::is_base_of_v<IDispatch, I>) {
                t.vt = VT_DISPATCH;
                t.pdispVal = std::exchange(local, nullptr);
            } else {
                t.vt = VT_UNKNOWN;
                t.punkVal = std::exchange(local, nullptr);
            }
            return storeBack(*writeBack, t);
        }
    };
};

template <>
struct ArgTraits<SAFEARRAY**> {
    static constexpr bool byRef = true;
    static constexpr TypeDesc type() { return TypeDesc{VT_ARRAY | VT_VARIANT}; }
    struct Holder {
        SAFEARRAY* local = nullptr;
        SAFEARRAY** target = &local;
        Holder() = default;
        Holder(const Holder&) = delete;
        ~Holder() { SafeArrayDestroy(local); }
        HRESULT load(const VARIANT* src, const ParamDesc& p) {
            if (src && src->vt == (VT_BYREF | p.type.vt)) {
                target = src->pparray;
                return S_OK;
            }
            src = orDefault(src, p);
            if (!src)
                return S_OK;
            const VARIANT d = derefView(*src);
            if (d.vt != p.type.vt)
                return DISP_E_TYPEMISMATCH;
            return SafeArrayCopy(d.parray, &local);
        }
        SAFEARRAY** arg() { return target; }
        HRESULT finish() { return S_OK; }
    };
};

} // namespace detail

} // namespace qz
