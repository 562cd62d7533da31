#pragma once
// Member descriptions generated from member-function pointers: the parameter and result
// types are deduced from the C++ signature, and Invoke calls the very virtual function that
// the vtable slot holds.
//
//   qz::propGet<&_Foo::get_Name>(u"Name", 0x68030001)
//   qz::propPut<&_Foo::put_Name>(u"Name", 0x68030001, qz::param(u"value"))
//   qz::propPutRef<&_Foo::putref_Item>(u"Item", 0x68030000)
//   qz::method<&_Foo::Bar>(u"Bar", 0x60030002, qz::param(u"a"),
//                          qz::param(u"show", qz::Optional, qz::Variant::fromBool(false)))
//
// One qz::param per C++ argument; for a get or a method the final pointer argument beyond
// them is the [out, retval] result. A put may leave its value unnamed ("RHS").
// Supported argument types: BSTR, SHORT, LONG, BYTE, double, VARIANT_BOOL, VARIANT,
// IDispatch*, IUnknown*, pointers to interface structs (typed objects), SAFEARRAY*, and the
// by-reference forms BSTR*, SHORT*, LONG*, BYTE*, double*, VARIANT_BOOL*, VARIANT*, I**,
// SAFEARRAY**. Results: the same pointer forms and pointers to described records.
// Arrays default to arrays of VARIANT; qz::param(...).arrayOf(VT_UI1) / qz::returnsArrayOf.

#include "qzcom/ComPtr.h"
#include "qzcom/Describe.h"
#include "qzcom/Interfaces.h"
#include "qzcom/SafeArray.h"

#include <concepts>
#include <cstring>
#include <tuple>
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
struct ReturnSpec {
    VARTYPE arrayElement;
};
inline ReturnSpec returnsArrayOf(VARTYPE element) {
    return ReturnSpec{element};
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
// A record result becomes VT_RECORD: the record's bytes move into a new record.
HRESULT storeRecord(const RecordDesc& desc, void* value, VARIANT& out);
void clearRecord(const RecordDesc& desc, void* value);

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
TypeDesc objectType() {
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
    static TypeDesc type() { return TypeDesc{ScalarInfo<T>::vt}; }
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
    static TypeDesc type() { return TypeDesc{VT_BSTR}; }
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
    static TypeDesc type() { return TypeDesc{VT_VARIANT}; }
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
    static TypeDesc type() { return objectType<I>(); }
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
    static TypeDesc type() { return TypeDesc{VT_ARRAY | VT_VARIANT}; }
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
    static TypeDesc type() { return TypeDesc{ScalarInfo<T>::vt}; }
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
    static TypeDesc type() { return TypeDesc{VT_BSTR}; }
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
    static TypeDesc type() { return TypeDesc{VT_VARIANT}; }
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
    static TypeDesc type() { return objectType<I>(); }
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
    static TypeDesc type() { return TypeDesc{VT_ARRAY | VT_VARIANT}; }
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

// [out, retval] results.
template <class P>
struct RetTraits {
    static_assert(sizeof(P) == 0, "unsupported automation result type");
};

template <Scalar T>
struct RetTraits<T*> {
    static TypeDesc type() { return TypeDesc{ScalarInfo<T>::vt}; }
    T value{};
    T* ptr() { return &value; }
    void store(VARIANT& out, const MemberDesc&) {
        out.vt = ScalarInfo<T>::vt;
        ScalarInfo<T>::value(out) = value;
    }
};

template <>
struct RetTraits<BSTR*> {
    static TypeDesc type() { return TypeDesc{VT_BSTR}; }
    BSTR value = nullptr;
    RetTraits() = default;
    RetTraits(const RetTraits&) = delete;
    ~RetTraits() { SysFreeString(value); }
    BSTR* ptr() { return &value; }
    void store(VARIANT& out, const MemberDesc&) {
        out.vt = VT_BSTR;
        out.bstrVal = std::exchange(value, nullptr);
    }
};

template <>
struct RetTraits<VARIANT*> {
    static TypeDesc type() { return TypeDesc{VT_VARIANT}; }
    VARIANT value{};
    RetTraits() { VariantInit(&value); }
    RetTraits(const RetTraits&) = delete;
    ~RetTraits() { VariantClear(&value); }
    VARIANT* ptr() { return &value; }
    void store(VARIANT& out, const MemberDesc&) {
        out = value;
        VariantInit(&value);
    }
};

template <ComInterface I>
struct RetTraits<I**> {
    static TypeDesc type() { return objectType<I>(); }
    I* value = nullptr;
    RetTraits() = default;
    RetTraits(const RetTraits&) = delete;
    ~RetTraits() {
        if (value)
            value->Release();
    }
    I** ptr() { return &value; }
    void store(VARIANT& out, const MemberDesc&) {
        if constexpr (std::is_base_of_v<IDispatch, I>) {
            out.vt = VT_DISPATCH;
            out.pdispVal = std::exchange(value, nullptr);
        } else {
            out.vt = VT_UNKNOWN;
            out.punkVal = std::exchange(value, nullptr);
        }
    }
};

template <>
struct RetTraits<SAFEARRAY**> {
    static TypeDesc type() { return TypeDesc{VT_ARRAY | VT_VARIANT}; }
    SAFEARRAY* value = nullptr;
    RetTraits() = default;
    RetTraits(const RetTraits&) = delete;
    ~RetTraits() { SafeArrayDestroy(value); }
    SAFEARRAY** ptr() { return &value; }
    void store(VARIANT& out, const MemberDesc& m) {
        out.vt = m.result.vt;
        out.parray = std::exchange(value, nullptr);
    }
};

template <DescribedRecord R>
struct RetTraits<R*> {
    static TypeDesc type() { return TypeDesc{VT_RECORD, {}, IID{}, &R::describe}; }
    R value{};
    RetTraits() = default;
    RetTraits(const RetTraits&) = delete;
    ~RetTraits() { clearRecord(R::describe(), &value); }
    R* ptr() { return &value; }
    void store(VARIANT& out, const MemberDesc&) {
        if (FAILED(storeRecord(R::describe(), &value, out)))
            VariantInit(&out);
    }
};

template <class F>
struct MemberTraits;
template <class I, class... A>
struct MemberTraits<HRESULT (I::*)(A...)> {
    using Iface = I;
    using Args = std::tuple<A...>;
    static constexpr std::size_t arity = sizeof...(A);
};
template <class I, class... A>
struct MemberTraits<HRESULT (I::*)(A...) noexcept> : MemberTraits<HRESULT (I::*)(A...)> {};

template <auto Fn, bool HasRet, std::size_t... Is>
CallOutcome callMember(void* iface, const MemberDesc& m, const CallFrame& f, std::index_sequence<Is...>) {
    using Traits = MemberTraits<decltype(Fn)>;
    using Args = typename Traits::Args;
    auto* self = static_cast<typename Traits::Iface*>(iface);
    std::tuple<typename ArgTraits<std::tuple_element_t<Is, Args>>::Holder...> holders;
    HRESULT hr = S_OK;
    std::size_t failed = 0;
    (void)((SUCCEEDED(hr = std::get<Is>(holders).load(f.args[Is], m.params[Is])) || ((failed = Is), false)) &&
           ...);
    if (FAILED(hr)) {
        if (f.argError)
            *f.argError = f.argPositions[failed];
        return {hr, false};
    }
    HRESULT result;
    if constexpr (HasRet) {
        RetTraits<std::tuple_element_t<Traits::arity - 1, Args>> ret;
        result = (self->*Fn)(std::get<Is>(holders).arg()..., ret.ptr());
        if (SUCCEEDED(result) && f.result)
            ret.store(*f.result, m);
    } else {
        result = (self->*Fn)(std::get<Is>(holders).arg()...);
    }
    HRESULT back = S_OK;
    (void)((SUCCEEDED(back = std::get<Is>(holders).finish())) && ...);
    if (SUCCEEDED(result) && FAILED(back))
        return {back, false};
    return {result, true};
}

template <auto Fn, bool HasRet>
CallOutcome callThunk(void* iface, const MemberDesc& m, const CallFrame& f) {
    constexpr std::size_t n = MemberTraits<decltype(Fn)>::arity - (HasRet ? 1 : 0);
    return callMember<Fn, HasRet>(iface, m, f, std::make_index_sequence<n>{});
}

void finishMember(MemberDesc& m); // checks the description, computes requiredCount

template <class A>
ParamDesc paramFrom(ParamSpec spec) {
    using T = ArgTraits<A>;
    ParamDesc p;
    p.name = std::u16string(spec.name);
    p.type = T::type();
    if (spec.arrayElement && (p.type.vt & VT_ARRAY))
        p.type.vt = VT_ARRAY | spec.arrayElement;
    p.byRef = T::byRef;
    const std::uint8_t direction = spec.flags & ParamFlag::InOut;
    p.flags = static_cast<std::uint8_t>((direction  ? direction
                                         : T::byRef ? ParamFlag::InOut
                                                    : ParamFlag::In) |
                                        (spec.flags & ParamFlag::Optional));
    p.hasDefault = spec.hasDefault;
    p.defaultValue = std::move(spec.defaultValue);
    return p;
}

template <class Args, std::size_t... Is>
void addParams(MemberDesc& m, std::vector<ParamSpec>& specs, std::index_sequence<Is...>) {
    (m.params.push_back(paramFrom<std::tuple_element_t<Is, Args>>(std::move(specs[Is]))), ...);
}

template <MemberKind Kind, auto Fn, class... Specs>
MemberDesc makeMember(std::u16string_view name, DISPID dispid, Specs&&... specs) {
    using Traits = MemberTraits<decltype(Fn)>;
    constexpr std::size_t given =
        (std::size_t{0} + ... + (std::is_same_v<std::decay_t<Specs>, ParamSpec> ? 1 : 0));
    constexpr std::size_t arity = Traits::arity;
    constexpr bool isPut = Kind == MemberKind::Let || Kind == MemberKind::Set;
    static_assert(arity == given || arity == given + 1, "one qz::param per argument (the result excepted)");
    constexpr bool hasRet = !isPut && arity == given + 1;
    static_assert(Kind != MemberKind::Get || hasRet,
                  "a property get returns its value through the last argument");
    static_assert(!isPut || arity >= 1, "a property put takes its value as the last argument");

    MemberDesc m;
    m.name = std::u16string(name);
    m.dispid = dispid;
    m.kind = Kind;
    std::vector<ParamSpec> params;
    VARTYPE resultArray = 0;
    auto take = [&](auto&& spec) {
        if constexpr (std::is_same_v<std::decay_t<decltype(spec)>, ParamSpec>)
            params.push_back(std::forward<decltype(spec)>(spec));
        else
            resultArray = spec.arrayElement;
    };
    (void)take;
    (take(std::forward<Specs>(specs)), ...);
    if (isPut && params.size() + 1 == arity)
        params.push_back(param(u"RHS"));
    addParams<typename Traits::Args>(m, params, std::make_index_sequence < hasRet ? arity - 1 : arity > {});
    if constexpr (hasRet) {
        m.result = RetTraits<std::tuple_element_t<arity - 1, typename Traits::Args>>::type();
        if (resultArray && (m.result.vt & VT_ARRAY))
            m.result.vt = VT_ARRAY | resultArray;
    }
    m.thunk = &callThunk<Fn, hasRet>;
    finishMember(m);
    return m;
}

} // namespace detail

template <auto Fn, class... Specs>
MemberDesc propGet(std::u16string_view name, DISPID dispid, Specs&&... specs) {
    return detail::makeMember<MemberKind::Get, Fn>(name, dispid, std::forward<Specs>(specs)...);
}
template <auto Fn, class... Specs>
MemberDesc propPut(std::u16string_view name, DISPID dispid, Specs&&... specs) {
    return detail::makeMember<MemberKind::Let, Fn>(name, dispid, std::forward<Specs>(specs)...);
}
template <auto Fn, class... Specs>
MemberDesc propPutRef(std::u16string_view name, DISPID dispid, Specs&&... specs) {
    return detail::makeMember<MemberKind::Set, Fn>(name, dispid, std::forward<Specs>(specs)...);
}
template <auto Fn, class... Specs>
MemberDesc method(std::u16string_view name, DISPID dispid, Specs&&... specs) {
    return detail::makeMember<MemberKind::Method, Fn>(name, dispid, std::forward<Specs>(specs)...);
}

// The description of interface struct I (its name and IID from QZ_INTERFACE).
template <ComInterface I>
InterfaceDesc describeInterface(std::vector<MemberDesc> members, InterfaceOptions options = {}) {
    return InterfaceDesc(I::interfaceName, I::iid, std::move(members), std::move(options));
}

// A field of a described record: qz::field<&errStruct::numero>(u"numero").
template <auto Member>
FieldDesc field(std::u16string_view name);

namespace detail {
template <class R, class T>
struct FieldTraits {
    static TypeDesc type() {
        if constexpr (std::is_same_v<T, BSTR>)
            return TypeDesc{VT_BSTR};
        else if constexpr (std::is_same_v<T, VARIANT>)
            return TypeDesc{VT_VARIANT};
        else if constexpr (std::is_pointer_v<T> && ComInterface<std::remove_pointer_t<T>>)
            return objectType<std::remove_pointer_t<T>>();
        else
            return TypeDesc{ScalarInfo<T>::vt};
    }
};
template <class F>
struct MemberPointer;
template <class R, class T>
struct MemberPointer<T R::*> {
    using Record = R;
    using Type = T;
};
} // namespace detail

template <auto Member>
FieldDesc field(std::u16string_view name) {
    using MP = detail::MemberPointer<decltype(Member)>;
    using R = typename MP::Record;
    FieldDesc f;
    f.name = std::u16string(name);
    f.type = detail::FieldTraits<R, typename MP::Type>::type();
    f.address = [](void* record) -> void* { return &(static_cast<R*>(record)->*Member); };
    return f;
}

// The description of record struct R.
template <class R>
RecordDesc describeRecord(std::u16string_view name, const GUID& guid, std::vector<FieldDesc> fields,
                          Version version = {}) {
    static_assert(std::is_trivially_copyable_v<R> && std::is_standard_layout_v<R>,
                  "a record is a plain struct of automation fields");
    return RecordDesc{std::u16string(name), guid, sizeof(R), std::move(fields), version};
}

// Holds a record value and clears its fields when it goes (frees its strings, releases its
// objects): qz::Record<errStruct> e; handler->get_lastError(&e.value);
template <DescribedRecord R>
struct Record {
    R value{};
    Record() = default;
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    ~Record() { detail::clearRecord(R::describe(), &value); }
    R* operator->() { return &value; }
    R* out() {
        detail::clearRecord(R::describe(), &value);
        return &value;
    }
};

} // namespace qz
