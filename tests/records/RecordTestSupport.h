#pragma once
// Helpers for the tests of the record frame and the envelope: wrappers of the tests' own whose
// reference counts and destruction can be watched, and the reading of an object's description.

#include "qzcom/Com.h"
#include "support/Raised.h"
#include "tessaro/Wrappers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qz::test {

// The current reference count of an object.
inline ULONG refs(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

// A wrappedString of the tests' own; `destroyed` counts the ones that went.
class TestString final : public Object<TestString, wrappedString> {
public:
    explicit TestString(std::u16string value = u"", int* destroyed = nullptr)
        : value_(std::move(value))
        , destroyed_(destroyed) {}
    ~TestString() override {
        if (destroyed_)
            ++*destroyed_;
    }
    HRESULT get_Value(BSTR* result) override {
        return boundary([&] { *result = allocBstr(value_); });
    }
    HRESULT put_Value(BSTR value) override {
        return boundary([&] { value_ = std::u16string(bstrView(value)); });
    }
    HRESULT get_IsNull(VARIANT_BOOL* result) override {
        *result = VARIANT_FALSE;
        return S_OK;
    }
    HRESULT put_IsNull(VARIANT_BOOL) override { return S_OK; }

private:
    std::u16string value_;
    int* destroyed_;
};

class TestLong final : public Object<TestLong, wrappedLong> {
public:
    HRESULT get_Value(LONG* result) override {
        *result = value;
        return S_OK;
    }
    HRESULT put_Value(LONG v) override {
        value = v;
        return S_OK;
    }
    HRESULT get_IsNull(VARIANT_BOOL* result) override {
        *result = VARIANT_FALSE;
        return S_OK;
    }
    HRESULT put_IsNull(VARIANT_BOOL) override { return S_OK; }
    LONG value = 0;
};

// A wrapper of the right interface for an object property described with `type`.
inline ComPtr<IDispatch> wrapperFor(const TypeDesc& type) {
    if (type.iid == wrappedLong::iid)
        return ComPtr<IDispatch>(make<TestLong>().get());
    return ComPtr<IDispatch>(make<TestString>().get());
}

// The properties of a described interface, each once, with whether it holds a Variant.
struct PropertyInfo {
    std::u16string name;
    DISPID dispid;
    bool isVariant;
    TypeDesc type;
};
inline std::vector<PropertyInfo> propertiesOf(const InterfaceDesc& desc) {
    std::vector<PropertyInfo> list;
    for (const MemberDesc& m : desc.members)
        if (m.kind == MemberKind::Get)
            list.push_back({m.name, m.dispid, m.result.vt == VT_VARIANT, m.result});
    return list;
}

// ASCII upper case: late-bound names are matched without regard to case.
inline std::u16string upper(std::u16string_view text) {
    std::u16string s(text);
    for (char16_t& c : s)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return s;
}

inline std::string utf8(std::u16string_view text) {
    return toUtf8(text);
}

// The number, source and description of the thread's error information after a failing call.
using testsupport::Raised;
using testsupport::raisedBy;

} // namespace qz::test
