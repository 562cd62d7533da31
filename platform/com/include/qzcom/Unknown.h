#pragma once
// IUnknown and IDispatch, and the macro that gives an interface struct its identity.
//
// An interface is an abstract struct whose virtual functions stand in slot order:
// IUnknown's three, IDispatch's four (for a dispatch interface), then its own members.

#include "qzcom/Types.h"

#include <string_view>

struct VARIANT;
struct DISPPARAMS;
struct EXCEPINFO;
struct ITypeInfo;
using VARIANTARG = VARIANT;

// Inside an interface struct: its IID, its name (which an interface of one source file may
// never read), and a protected destructor (objects are destroyed through Release, never
// through an interface pointer).
#define QZ_INTERFACE(Name, iidText)                                                                          \
    static constexpr IID iid = ::qz::guid(iidText);                                                          \
    [[maybe_unused]] static constexpr std::u16string_view interfaceName = u"" #Name;                         \
                                                                                                             \
protected:                                                                                                   \
    ~Name() = default;                                                                                       \
                                                                                                             \
public:

struct IUnknown {
    QZ_INTERFACE(IUnknown, "{00000000-0000-0000-C000-000000000046}")
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};

struct IDispatch : IUnknown {
    QZ_INTERFACE(IDispatch, "{00020400-0000-0000-C000-000000000046}")
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, UINT* argError) = 0;
};

inline constexpr IID IID_IUnknown = IUnknown::iid;
inline constexpr IID IID_IDispatch = IDispatch::iid;
inline constexpr IID IID_NULL{};

namespace qz {
// The IID of an interface struct.
template <class T>
constexpr const IID& iidOf() {
    return T::iid;
}
} // namespace qz
