// Expands a list of record definitions into their interfaces.
// No include guard: include it once per list, with QZ_RECORD_LIST naming a file of #include
// lines of record definitions (<Class>.def files). Each definition reads:
//
//   QZ_RECORD(Class, coclass flags, "{CLSID}", "{IID}", interface major, minor)
//   QZ_PROPERTY(name, wrapper interface, dispid)   object property: get, then set by reference
//   QZ_VARIANT_PROPERTY(name, dispid)              Variant property: get, then let by value
//   QZ_BYTES_PROPERTY(name, dispid)                byte array: get, then let with the array by reference
//   QZ_ALIAS(name, "{IID}", major, minor)          an earlier identity of the interface
//   QZ_END_RECORD(Class)
//
// The coclass flags are qz::TypeFlags::AppObjectClass (0xb) or qz::TypeFlags::Creatable (0x2).
// The interface is _Class, derived from IDispatch, with its accessors in property order. The
// declared type qz::declared::Class names it, as the operation table spells parameter types.
// The descriptions of the interfaces are made from the same list by frame/DescribeRecords.h,
// in one source of the library.

#ifndef QZ_RECORD_LIST
#error "define QZ_RECORD_LIST before including frame/DeclareRecords.h"
#endif

#include "qzcom/Describe.h"
#include "qzcom/Interfaces.h"

#include <string_view>

#define QZ_RECORD(Class, flags, clsidText, iidText, major, minor)                                            \
    struct _##Class : IDispatch {                                                                            \
        QZ_INTERFACE(_##Class, iidText)                                                                      \
        static constexpr std::u16string_view progId = u"QZ_VORTAK." #Class;
#define QZ_PROPERTY(name, Wrapper, dispid)                                                                   \
    virtual HRESULT get_##name(::Wrapper** result) = 0;                                                      \
    virtual HRESULT putref_##name(::Wrapper* value) = 0;
#define QZ_VARIANT_PROPERTY(name, dispid)                                                                    \
    virtual HRESULT get_##name(VARIANT* result) = 0;                                                         \
    virtual HRESULT put_##name(VARIANT value) = 0;
#define QZ_BYTES_PROPERTY(name, dispid)                                                                      \
    virtual HRESULT get_##name(SAFEARRAY** result) = 0;                                                      \
    virtual HRESULT put_##name(SAFEARRAY** value) = 0;
#define QZ_ALIAS(name, iidText, major, minor)
#define QZ_END_RECORD(Class)                                                                                 \
    static const ::qz::InterfaceDesc& describe();                                                            \
    }                                                                                                        \
    ;                                                                                                        \
    namespace qz::declared {                                                                                 \
    using Class = ::_##Class;                                                                                \
    }
#include QZ_RECORD_LIST
#undef QZ_RECORD
#undef QZ_PROPERTY
#undef QZ_VARIANT_PROPERTY
#undef QZ_BYTES_PROPERTY
#undef QZ_ALIAS
#undef QZ_END_RECORD
