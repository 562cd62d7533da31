// Expands a list of record definitions (see frame/DeclareRecords.h, which must have declared the
// same list) into the descriptions of their interfaces: one get and one put per property, in
// property order, with the aliases of the interface. No include guard: include it once per list,
// with QZ_RECORD_LIST set, in the one source of the library that holds the descriptions.

#ifndef QZ_RECORD_LIST
#error "define QZ_RECORD_LIST before including frame/DescribeRecords.h"
#endif

#include "qzcom/Members.h"

#include <utility>
#include <vector>

#define QZ_RECORD(Class, flags, clsidText, iidText, major, minor)                                            \
    const ::qz::InterfaceDesc& _##Class::describe() {                                                 \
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
