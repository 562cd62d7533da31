#pragma once
// The runtime's other interfaces: error information, type information (a small shape of our
// own), records, class factories and enumerators.

#include "qzcom/Variant.h"

namespace qz {
struct InterfaceDesc;
struct RecordDesc;
struct TypeLibrary;
} // namespace qz

struct IErrorInfo : IUnknown {
    QZ_INTERFACE(IErrorInfo, "{1CF2B120-547D-101B-8E65-08002B2BD119}")
    virtual HRESULT GetGUID(GUID* guid) = 0;
    virtual HRESULT GetSource(BSTR* source) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;
};

// Type information of one interface: its name, identity and the description that serves its
// dispatch (members in slot order with kind, dispid, parameters and types). The description
// lives as long as the library that holds it, which stays loaded.
struct ITypeInfo : IUnknown {
    QZ_INTERFACE(ITypeInfo, "{A9253C7C-2EB9-41A6-A7DE-BDD8CAF1A9A7}")
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT GetGuid(GUID* guid) = 0;
    virtual HRESULT GetInterfaceDesc(const qz::InterfaceDesc** desc) = 0;
};

// A record type (user-defined type) described by a qz::RecordDesc; lets a record travel in a
// VARIANT (VT_RECORD) and be copied, cleared and read field by field by whoever receives it.
struct IRecordInfo : IUnknown {
    QZ_INTERFACE(IRecordInfo, "{360B50A3-6E44-4611-9F81-A8ACC619FB2B}")
    virtual HRESULT RecordInit(void* record) = 0;
    virtual HRESULT RecordClear(void* record) = 0;
    virtual HRESULT RecordCopy(const void* source, void* target) = 0;
    virtual HRESULT GetGuid(GUID* guid) = 0;
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT GetSize(ULONG* size) = 0;
    virtual HRESULT GetField(const void* record, LPCOLESTR fieldName, VARIANT* value) = 0;
    virtual HRESULT PutField(void* record, LPCOLESTR fieldName, const VARIANT* value) = 0;
    virtual HRESULT IsMatchingType(IRecordInfo* other) = 0;
    virtual void* RecordCreate() = 0;
    virtual HRESULT RecordCreateCopy(const void* source, void** target) = 0;
    virtual HRESULT RecordDestroy(void* record) = 0;
    virtual HRESULT GetRecordDesc(const qz::RecordDesc** desc) = 0;
};

struct IClassFactory : IUnknown {
    QZ_INTERFACE(IClassFactory, "{00000001-0000-0000-C000-000000000046}")
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    virtual HRESULT LockServer(int lock) = 0;
};

struct IEnumVARIANT : IUnknown {
    QZ_INTERFACE(IEnumVARIANT, "{00020404-0000-0000-C000-000000000046}")
    virtual HRESULT Next(ULONG count, VARIANT* items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumVARIANT** copy) = 0;
};

inline constexpr IID IID_IErrorInfo = IErrorInfo::iid;
inline constexpr IID IID_ITypeInfo = ITypeInfo::iid;
inline constexpr IID IID_IRecordInfo = IRecordInfo::iid;
inline constexpr IID IID_IClassFactory = IClassFactory::iid;
inline constexpr IID IID_IEnumVARIANT = IEnumVARIANT::iid;
