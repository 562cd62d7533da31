#pragma once
// How the [out, retval] result of a get or a method becomes an automation result: its declared
// type, and where the member writes it before it becomes the VARIANT that Invoke returns.
// Results: the pointer forms of ArgumentTraits.h and pointers to described records (VT_RECORD).
// An array result is an array of VARIANT unless the member says qz::returnsArrayOf(VT_UI1).

#include "qzcom/ArgumentTraits.h"
#include "qzcom/RecordFields.h"

namespace qz {

struct ReturnSpec {
    VARTYPE arrayElement;
};
inline ReturnSpec returnsArrayOf(VARTYPE element) {
    return ReturnSpec{element};
}

namespace detail {

// A record result becomes VT_RECORD: the record's bytes move into a new record.
HRESULT storeRecord(const RecordDesc& desc, void* value, VARIANT& out);

template <class P>
struct RetTraits {
    static_assert(sizeof(P) == 0, "unsupported automation result type");
};

template <Scalar T>
struct RetTraits<T*> {
    static constexpr TypeDesc type() { return TypeDesc{ScalarInfo<T>::vt}; }
    T value{};
    T* ptr() { return &value; }
    void store(VARIANT& out, const MemberDesc&) {
        out.vt = ScalarInfo<T>::vt;
        ScalarInfo<T>::value(out) = value;
    }
};

template <>
struct RetTraits<BSTR*> {
    static constexpr TypeDesc type() { return TypeDesc{VT_BSTR}; }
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
    static constexpr TypeDesc type() { return TypeDesc{VT_VARIANT}; }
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
    static constexpr TypeDesc type() { return objectType<I>(); }
    I* value = nullptr;
    RetTraits() = default;
    RetTraits(const RetTraits&) = delete;
    ~RetTraits() {
        if (value)
            value->Release();
    }
    I** ptr() { return &value; }
    void store(VARIANT& out, const MemberDesc&) {
        out.vt = ObjectInfo<PlainInterface<I>>::vt;
        ObjectInfo<PlainInterface<I>>::value(out) = std::exchange(value, nullptr);
    }
};

template <>
struct RetTraits<SAFEARRAY**> {
    static constexpr TypeDesc type() { return TypeDesc{VT_ARRAY | VT_VARIANT}; }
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
    static constexpr TypeDesc type() { return TypeDesc{VT_RECORD, {}, IID{}, &R::describe}; }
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

} // namespace detail

} // namespace qz
