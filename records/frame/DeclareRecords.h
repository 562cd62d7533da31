// Expands a list of record definitions into their interfaces and the interfaces' descriptions.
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
// The interface is _Class, derived from IDispatch, with its accessors in property order. The
// declared type qz::declared::Class names it, as the operation table spells parameter types.

#ifndef QZ_RECORD_LIST
#error "define QZ_RECORD_LIST before including frame/DeclareRecords.h"
#endif

#include "qzcom/Members.h"

#include <string_view>
#include <utility>
#include <vector>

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

#define QZ_RECORD(Class, flags, clsidText, iidText, major, minor)                                            \
    inline const ::qz::InterfaceDesc& _##Class::describe() {                                                 \
        using Self = _##Class;                                                                               \
        static const ::qz::InterfaceDesc desc = [] {                                                         \
            std::vector<::qz::MemberDesc> members;                                                           \
            ::qz::InterfaceOptions options = ::qz::InterfaceOptions().withVersion({major, minor});
#define QZ_PROPERTY(name, Wrapper, dispid)                                                                   \
    members.push_back(::qz::propGet<&Self::get_##name>(u"" #name, dispid));                                  \
    members.push_back(::qz::propPutRef<&Self::putref_##name>(u"" #name, dispid));
#define QZ_VARIANT_PROPERTY(name, dispid)                                                                    \
    members.push_back(::qz::propGet<&Self::get_##name>(u"" #name, dispid));                                  \
    members.push_back(::qz::propPut<&Self::put_##name>(u"" #name, dispid));
#define QZ_BYTES_PROPERTY(name, dispid)                                                                      \
    members.push_back(::qz::propGet<&Self::get_##name>(u"" #name, dispid, ::qz::returnsArrayOf(VT_UI1)));    \
    members.push_back(                                                                                       \
        ::qz::propPut<&Self::put_##name>(u"" #name, dispid, ::qz::param(u"" #name).arrayOf(VT_UI1)));
#define QZ_ALIAS(name, iidText, major, minor)                                                                \
    options.aliases.push_back(::qz::AliasDesc{u"" #name, ::qz::guid(iidText), {major, minor}});
#define QZ_END_RECORD(Class)                                                                                 \
    return ::qz::describeInterface<Self>(std::move(members), std::move(options));                            \
    }                                                                                                        \
    ();                                                                                                      \
    return desc;                                                                                             \
    }
#include QZ_RECORD_LIST
#undef QZ_RECORD
#undef QZ_PROPERTY
#undef QZ_VARIANT_PROPERTY
#undef QZ_BYTES_PROPERTY
#undef QZ_ALIAS
#undef QZ_END_RECORD
