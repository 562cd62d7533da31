// The public header qzvortak/QzVortak.h, written from the library's type library, against the
// library's own declarations of its interfaces: the same identities, and every member in the
// same vtable slot with the same signature, so that a host calling through the header calls the
// member it names.

#include "Identities.h"
#include "RecordInterfaces.h"
#include "entry/EntryInterface.h"
#include "envelope/EnvelopeInterfaces.h"
#include "lumvek/Lumvek.h"
#include "qzcom/Com.h"
#include "service/ServiceInterfaces.h"
#include "tessaro/Tessaro.h"

#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <string_view>
#include <type_traits>
#include <vector>

// The header's declarations in a namespace of their own, beside the library's. What the header
// includes (the runtime, Lumvek's and Tessaro's headers) is included above, at the global scope,
// as a host has it; PublicHeaderHostTest.cpp includes the header alone.
namespace published {
#include "qzvortak/QzVortak.h"
}

namespace {

// A type of the header as the library names it: published::_Visita* is ::_Visita*.
template <class T>
struct Internal {
    using type = T;
};
template <class T>
struct Internal<T*> {
    using type = typename Internal<T>::type*;
};
#define QZ_PUBLIC_INTERFACE(I)                                                                               \
    template <>                                                                                              \
    struct Internal<published::I> {                                                                          \
        using type = ::I;                                                                                    \
    };
#define QZ_PUBLIC_MEMBER(I, member)
#include "QzVortakMembers.inc"
#undef QZ_PUBLIC_INTERFACE
#undef QZ_PUBLIC_MEMBER

template <class M>
struct Signature;
template <class C, class... A>
struct Signature<HRESULT (C::*)(A...)> {
    using type = HRESULT(typename Internal<A>::type...);
};

// The vtable slot that a member pointer of the Itanium C++ ABI (GCC, Clang) names: for a virtual
// function it holds one more than the slot's offset in bytes.
std::ptrdiff_t slotOfRepresentation(const void* pointer) {
    struct Representation {
        std::ptrdiff_t pointer;
        std::ptrdiff_t adjustment;
    } raw{};
    std::memcpy(&raw, pointer, sizeof raw);
    return raw.pointer & 1 ? (raw.pointer - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)) : -1;
}
template <class M>
std::ptrdiff_t slotOf(M member) {
    static_assert(sizeof(M) == 2 * sizeof(std::ptrdiff_t));
    return slotOfRepresentation(&member);
}

// The accessor name of a described member, as the header names it.
std::string accessorName(const qz::MemberDesc& member) {
    const char* prefix[] = {"get_", "put_", "putref_", ""};
    return prefix[static_cast<int>(member.kind)] + qz::toUtf8(member.name);
}

struct Member {
    std::string_view interfaceName, name;
    std::ptrdiff_t slot;
};

// A member of the header, its signature checked against the library's declaration of the same
// name (the type library spells three members of _Interface with a capital initial: those have
// no declaration of that name, and only their slot is checked).
template <class Own, auto Published>
Member member(std::string_view interfaceName, std::string_view name, auto ownMember) {
    if constexpr (requires { ownMember(static_cast<Own*>(nullptr)); })
        static_assert(
            std::is_same_v<typename Signature<decltype(Published)>::type,
                           typename Signature<decltype(ownMember(static_cast<Own*>(nullptr)))>::type>,
            "a member of the public header has another signature than the library's");
    return {interfaceName, name, slotOf(Published)};
}
#define QZ_OWN_MEMBER(name)                                                                                  \
    [](auto* own) -> decltype(&std::remove_pointer_t<decltype(own)>::name) { return {}; }

struct Interface {
    std::string_view name;
    bool sameIdentity;
    const qz::InterfaceDesc& description;
};

// Every interface of the header, in its order, beside the library's.
std::vector<Interface> publicInterfaces() {
    return {
#define QZ_PUBLIC_INTERFACE(I) {#I, published::I::iid == ::I::iid, ::I::describe()},
#define QZ_PUBLIC_MEMBER(I, member)
#include "QzVortakMembers.inc"
#undef QZ_PUBLIC_INTERFACE
#undef QZ_PUBLIC_MEMBER
    };
}

TEST(PublicHeader, EveryInterfaceHasTheLibrarysIdentity) {
    const std::vector<Interface> interfaces = publicInterfaces();
    EXPECT_EQ(interfaces.size(), 39u); // the entry, the service and its stub, the envelope, the records
    for (const Interface& i : interfaces)
        EXPECT_TRUE(i.sameIdentity) << i.name;
    EXPECT_EQ(published::CLSID_C_QZ_VORTAK, CLSID_C_QZ_VORTAK);
    EXPECT_EQ(published::ProgID_C_QZ_VORTAK, u"QZ_VORTAK.C_QZ_VORTAK");
    EXPECT_EQ(published::LIBID_QZ_VORTAK, ::LIBID_QZ_VORTAK);
}

// Each member of the header stands in the slot of the function that the library's description
// of the same member calls (the one Invoke calls), in the description's order.
TEST(PublicHeader, EveryMemberStandsInTheSlotOfTheLibrarysMember) {
    const std::vector<Interface> interfaces = publicInterfaces();
    const Member members[] = {
#define QZ_PUBLIC_INTERFACE(I)
#define QZ_PUBLIC_MEMBER(I, name) member<::I, &published::I::name>(#I, #name, QZ_OWN_MEMBER(name)),
#include "QzVortakMembers.inc"
#undef QZ_PUBLIC_INTERFACE
#undef QZ_PUBLIC_MEMBER
    };
    std::size_t next = 0;
    for (const Interface& i : interfaces) {
        for (const qz::MemberDesc& described : i.description.members) {
            ASSERT_LT(next, std::size(members));
            const Member& m = members[next++];
            SCOPED_TRACE(std::string(m.interfaceName) + "::" + std::string(m.name));
            EXPECT_EQ(m.interfaceName, i.name);
            EXPECT_EQ(m.name, accessorName(described));
            EXPECT_GE(m.slot, 7); // after IDispatch's seven
            EXPECT_EQ(m.slot, slotOfRepresentation(described.function));
        }
    }
    EXPECT_EQ(next, std::size(members));
}

} // namespace
