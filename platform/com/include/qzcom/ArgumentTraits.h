/*
 * Gives each supported parameter type a TypeDesc and a Holder, chosen by template specialization.
 * A call goes through the holder in a fixed order: load takes the incoming VARIANT, or null for an
 * omitted argument, arg hands the C++ value to the member, and finish stores a changed copy back.
 * Values that already have the right type are mostly borrowed, while converted ones belong to the
 * holder and are freed by its destructor. The holder and the incoming arguments must therefore
 * both outlive the member call and finish.
 */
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

// What a member description states about one parameter. arrayElement stays 0 unless arrayOf sets
// it.
struct ParamSpec {
    std::u16string_view name;
    std::uint8_t flags = 0;
    bool hasDefault = false;
    Variant defaultValue;
    VARTYPE arrayElement = 0;
    // Returns a changed copy, so it can be chained to the temporary that param returns.
    ParamSpec arrayOf(VARTYPE element) const {
        ParamSpec p = *this;
        p.arrayElement = element;
        return p;
    }
};
inline ParamSpec param(std::u16string_view name, std::uint8_t flags = 0) {
    return ParamSpec{name, flags, false, {}, 0};
}
// Adds the Optional flag itself, so a parameter with a default is optional even when flags is 0.
inline ParamSpec param(std::u16string_view name, std::uint8_t flags, Variant defaultValue) {
    return ParamSpec{name, static_cast<std::uint8_t>(flags | ParamFlag::Optional), true,
                     std::move(defaultValue), 0};
}

// The static iid is required besides the base class because the holders ask an argument for its
// object by I::iid.
template <class T>
concept ComInterface = std::is_base_of_v<IUnknown, T> && requires {
    T::iid;
};
// Interfaces are excluded, so a type with describe() counts as either a record or an interface,
// not both.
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

// The number types of AutomationTypes.def: their code and their VARIANT members.
template <class T>
struct ScalarInfo;
// The two accessors hide which union member belongs to the type, so one holder template can serve
// every number type.
#define QZ_NUMBER_TYPE(code, CppType, member, byRefMember, listingName)                                      \
    template <>                                                                                              \
    struct ScalarInfo<CppType> {                                                                             \
        static constexpr VARTYPE vt = code;                                                                  \
        static CppType& value(VARIANT& v) { return v.member; }                                               \
        static CppType* ref(const VARIANT& v) { return v.byRefMember; }                                      \
    };
#include "qzcom/AutomationTypes.def"
// A type without a list entry leaves ScalarInfo incomplete. The test is then false rather than an
// error, and another specialization can match.
template <class T>
concept Scalar = requires {
    ScalarInfo<T>::vt;
};

// The interfaces a VARIANT holds in members of their own, IDispatch and IUnknown, from
// AutomationTypes.def. Any other interface travels as the one of them it derives from.
template <class I>
struct ObjectInfo;
// The list names pointer types such as IDispatch*. The pointer is removed to form the lookup key,
// since the traits are looked up by interface, and kept for the stored value.
#define QZ_OBJECT_TYPE(code, CppType, member, byRefMember, listingName)                                      \
    template <>                                                                                              \
    struct ObjectInfo<std::remove_pointer_t<CppType>> {                                                      \
        static constexpr VARTYPE vt = code;                                                                  \
        static CppType& value(VARIANT& v) { return v.member; }                                               \
        static CppType* ref(const VARIANT& v) { return v.byRefMember; }                                      \
    };
#include "qzcom/AutomationTypes.def"
template <class I>
using PlainInterface = std::conditional_t<std::is_base_of_v<IDispatch, I>, IDispatch, IUnknown>;
template <class I>
inline constexpr bool isPlainInterface = std::is_same_v<I, PlainInterface<I>>;

// interfaceName is read only in the branch for typed interfaces, so IDispatch and IUnknown need
// not have one.
template <class I>
constexpr TypeDesc objectType() {
    if constexpr (isPlainInterface<I>)
        return TypeDesc{ObjectInfo<I>::vt, {}, I::iid, nullptr};
    else
        return TypeDesc{ObjectInfo<PlainInterface<I>>::vt, I::interfaceName, I::iid, nullptr};
}

// An argument that was passed wins over the default. The result is still null when the argument is
// omitted and has no default, so callers must test it.
inline const VARIANT* orDefault(const VARIANT* src, const ParamDesc& p) {
    return src ? src : p.hasDefault ? p.defaultValue.get() : nullptr;
}

template <class T>
struct ArgTraits {
    // The condition depends on T, so it fails only when an unsupported type is actually used and
    // not when this header is read.
    static_assert(sizeof(T) == 0, "unsupported automation parameter type");
};

// Numbers by value: the holder keeps a plain copy, so changes made by the member stay in the
// member.
template <Scalar T>
struct ArgTraits<T> {
    static constexpr bool byRef = false;
    static constexpr TypeDesc type() { return TypeDesc{ScalarInfo<T>::vt}; }
    struct Holder {
        T v{};
        HRESULT load(const VARIANT* src, const ParamDesc& p) {
            src = orDefault(src, p);
            // An omitted argument without a default leaves v at zero and still counts as success.
            if (!src)
                return S_OK;
            if (src->vt == ScalarInfo<T>::vt) {
                // The accessor takes a non-const reference, hence the cast; the argument is only
                // read.
                v = ScalarInfo<T>::value(const_cast<VARIANT&>(*src));
                return S_OK;
            }
            // A number owns no memory, so t needs no VariantClear.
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

// Strings by value: a string of the caller is lent to the member without a copy, and only a
// converted one is held in owned.
template <>
struct ArgTraits<BSTR> {
    static constexpr bool byRef = false;
    static constexpr TypeDesc type() { return TypeDesc{VT_BSTR}; }
    struct Holder {
        VARIANT owned{};
        BSTR v = nullptr;
        Holder() { VariantInit(&owned); }
        // A copy would free the string in owned a second time.
        Holder(const Holder&) = delete;
        ~Holder() { VariantClear(&owned); }
        HRESULT load(const VARIANT* src, const ParamDesc& p) {
            src = orDefault(src, p);
            if (!src)
                return S_OK;
            // The string stays the caller's. owned remains empty, so the destructor frees nothing.
            if (src->vt == VT_BSTR) {
                v = src->bstrVal;
                return S_OK;
            }
            // Follows the reference once and borrows the string it finds, again without a copy.
            if (src->vt == (VT_BYREF | VT_BSTR)) {
                v = *src->pbstrVal;
                return S_OK;
            }
            const HRESULT hr = coerceArg(*src, VT_BSTR, owned);
            // v points into owned, so the string lasts until the holder is destroyed.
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
        // Converts nothing, so the member sees the type the caller passed, with references
        // resolved by derefView. An omitted argument without a default becomes Variant::missing(),
        // not an empty VARIANT. There is no destructor that clears v, because it would free the
        // caller's content.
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
        // Holds the reference obtained by queryArg and releases it with the holder. It stays null
        // for an omitted argument without a default.
        ComPtr<I> v;
        HRESULT load(const VARIANT* src, const ParamDesc& p) {
            src = orDefault(src, p);
            return src ? queryArg(*src, I::iid, v.putVoid()) : S_OK;
        }
        I* arg() { return v.get(); }
        HRESULT finish() { return S_OK; }
    };
};

// Arrays by value are borrowed and never converted, so the member works on the caller's own array.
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
            // The expected type comes from p and not from type(), because a parameter may declare
            // another element type. An array of VT_I4 given for an array of VARIANT ends here.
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
        // Points into this holder unless load redirects it, so a holder must not be copied or
        // moved after it is built.
        T* target = &local;
        const VARIANT* writeBack = nullptr;
        // For a LONG* parameter, VT_BYREF | VT_I4 hands over the caller's variable itself. With
        // VT_BYREF | VT_I2 holding 7, local becomes 7; if the member sets 9, finish stores 9 in
        // the caller's SHORT. With a plain VT_I4 the change is lost with the holder.
        HRESULT load(const VARIANT* src, const ParamDesc& p) {
            if (src && src->vt == (VT_BYREF | ScalarInfo<T>::vt)) {
                target = ScalarInfo<T>::ref(*src);
                return S_OK;
            }
            // Decided before orDefault replaces src, so a default value is never taken as the
            // place to write back to.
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
        // writeBack is null when the member worked on the caller's variable directly, and then
        // nothing is left to store.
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

// Strings by reference: the member may replace the string, so whoever owns the variable behind
// target owns the new string too.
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
        // Frees the converted string or whatever the member put in its place. local is null, which
        // SysFreeString accepts, when the caller's variable was used or finish has given the
        // string away.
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
            // Ownership passes from t to local, so t is not cleared.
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
            // storeBack takes the string over. Setting local to null keeps the destructor from
            // freeing it again.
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
            // Only a reference to a whole VARIANT can be used in place, since the member may
            // change its type as well as its value. A reference such as VT_BYREF | VT_I4 goes
            // through local and is written back.
            if (src && src->vt == (VT_BYREF | VT_VARIANT)) {
                target = src->pvarVal;
                return S_OK;
            }
            if (src && (src->vt & VT_BYREF))
                writeBack = src;
            src = orDefault(src, p);
            // Tells the member of the omission through Variant::missing(); local is not left
            // empty.
            if (!src) {
                local = Variant::missing().release();
                return S_OK;
            }
            // Makes a full copy with references resolved, so local owns its content and the
            // destructor may clear it.
            return VariantCopyInd(&local, src);
        }
        VARIANT* arg() { return target; }
        HRESULT finish() {
            if (!writeBack)
                return S_OK;
            // Moves the content by a plain struct copy. VariantInit then marks local empty without
            // freeing anything, because t now owns the content and storeBack takes it.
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
        // Releases the reference still held in local. It is null when the caller's variable was
        // used or finish has passed the reference on.
        ~Holder() {
            if (local)
                local->Release();
        }
        HRESULT load(const VARIANT* src, const ParamDesc& p) {
            // Only IDispatch and IUnknown variables can be used in place. A typed interface
            // arrives in a variable of one of these two, whose pointer must first be queried for
            // I::iid before the member may use it as an I*.
            if constexpr (isPlainInterface<I>) {
                if (src && src->vt == (VT_BYREF | ObjectInfo<I>::vt)) {
                    target = ObjectInfo<I>::ref(*src);
                    return S_OK;
                }
            }
            if (src && (src->vt & VT_BYREF))
                writeBack = src;
            src = orDefault(src, p);
            // queryArg returns the pointer for I::iid, which makes the cast to void** fit local.
            // Without an argument or default the member starts with a null pointer.
            return src ? queryArg(*src, I::iid, reinterpret_cast<void**>(&local)) : S_OK;
        }
        I** arg() { return target; }
        HRESULT finish() {
            if (!writeBack)
                return S_OK;
            VARIANT t;
            VariantInit(&t);
            t.vt = ObjectInfo<PlainInterface<I>>::vt;
            // The object goes back as the plain interface it derives from, and its reference moves
            // with it, so local is cleared.
            ObjectInfo<PlainInterface<I>>::value(t) = std::exchange(local, nullptr);
            return storeBack(*writeBack, t);
        }
    };
};

// Arrays by reference: a matching array variable is used in place, so the member can resize or
// replace the caller's array. Otherwise it gets a copy.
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
            // The element type has to match too: with VT_ARRAY | VT_VARIANT expected, a reference
            // to an array of VT_UI1 is not used in place.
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
            // The member may resize or replace this copy without touching the source array, and
            // the destructor destroys what is left in local.
            return SafeArrayCopy(d.parray, &local);
        }
        SAFEARRAY** arg() { return target; }
        HRESULT finish() { return S_OK; }
    };
};

} // namespace detail

} // namespace qz
