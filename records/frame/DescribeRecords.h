// Expands a list of record definitions (see frame/DeclareRecords.h, which must have declared the
// same list) into the descriptions of their interfaces: one get and one put per property, in
// property order, as constant data, and the aliases of the interface. No include guard: include
// it once per list, with QZ_RECORD_LIST set, in the one source of the library that holds the
// descriptions.

#ifndef QZ_RECORD_LIST
#error "define QZ_RECORD_LIST before including frame/DescribeRecords.h"
#endif

#include "qzcom/Members.h"

#include <utility>
#include <vector>

// First the members of each interface, qz::recordmembers::<Class>::entries.
#define QZ_RECORD(Class, flags, clsidText, iidText, major, minor)                                            \
    namespace qz::recordmembers::Class {                                                                     \
    using Self = ::_##Class;                                                                                 \
    using enum ::qz::MemberKind;                                                                             \
    constexpr ::qz::MemberEntry entries[] = {
#define QZ_PROPERTY(name, Wrapper, dispid)                                                                   \
    ::qz::memberEntry<Get, &Self::get_##name>(u"" #name, dispid),                                            \
        ::qz::memberEntry<Set, &Self::putref_##name>(u"" #name, dispid),
#define QZ_VARIANT_PROPERTY(name, dispid)                                                                    \
    ::qz::memberEntry<Get, &Self::get_##name>(u"" #name, dispid),                                            \
        ::qz::memberEntry<Let, &Self::put_##name>(u"" #name, dispid),
#define QZ_BYTES_PROPERTY(name, dispid)                                                                      \
    ::qz::memberEntry<Get, &Self::get_##name>(u"" #name, dispid).arrayOf(VT_UI1),                            \
        ::qz::memberEntry<Let, &Self::put_##name>(u"" #name, dispid).arrayOf(VT_UI1).valueNamed(u"" #name),
#define QZ_ALIAS(name, iidText, major, minor)
#define QZ_END_RECORD(Class)                                                                                 \
    }                                                                                                        \
    ;                                                                                                        \
    }
#include QZ_RECORD_LIST
#undef QZ_RECORD
#undef QZ_PROPERTY
#undef QZ_VARIANT_PROPERTY
#undef QZ_BYTES_PROPERTY
#undef QZ_ALIAS
#undef QZ_END_RECORD

// Then each interface's description, from its members and aliases.
#define QZ_RECORD(Class, flags, clsidText, iidText, major, minor)                                            \
    const ::qz::InterfaceDesc& _##Class::describe() {                                                        \
        static const ::qz::InterfaceDesc desc = [] {                                                         \
            ::qz::InterfaceOptions options = ::qz::InterfaceOptions().withVersion({major, minor});
#define QZ_PROPERTY(name, Wrapper, dispid)
#define QZ_VARIANT_PROPERTY(name, dispid)
#define QZ_BYTES_PROPERTY(name, dispid)
#define QZ_ALIAS(name, iidText, major, minor)                                                                \
    options.aliases.push_back(::qz::AliasDesc{u"" #name, ::qz::guid(iidText), {major, minor}});
#define QZ_END_RECORD(Class)                                                                                 \
    return ::qz::describeInterface<_##Class>(::qz::membersOf(::qz::recordmembers::Class::entries),           \
                                             std::move(options));                                            \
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
