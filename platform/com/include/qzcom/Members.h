#pragma once
// Member descriptions generated from member-function pointers: the parameter and result
// types are deduced from the C++ signature, and Invoke calls the very virtual function that
// the vtable slot holds.
//
//   qz::propGet<&_Foo::get_Name>(u"Name", 0x68030001)
//   qz::propPut<&_Foo::put_Name>(u"Name", 0x68030001, qz::param(u"value"))
//   qz::propPutRef<&_Foo::putref_Item>(u"Item", 0x68030000)
//   qz::method<&_Foo::Bar>(u"Bar", 0x60030002, qz::param(u"a"),
//                          qz::param(u"show", qz::Optional, qz::Variant::fromBool(false)))
//
// One qz::param per C++ argument; for a get or a method the final pointer argument beyond
// them is the [out, retval] result. A put may leave its value unnamed ("RHS"). The argument
// and result types are those of ArgumentTraits.h and ResultTraits.h.
//
// A long description can be constant data instead, one qz::MemberEntry per member, made into
// members by qz::membersOf:
//
//   static constexpr std::array<std::u16string_view, 2> barNames{u"a", u"b"};
//   static constexpr qz::MemberEntry entries[] = {
//       qz::memberEntry<qz::MemberKind::Get, &_Foo::get_Name>(u"Name", 0x68030001),
//       qz::memberEntry<qz::MemberKind::Method, &_Foo::Bar>(u"Bar", 0x60030002, barNames)};
//   static const qz::InterfaceDesc d = qz::describeInterface<_Foo>(qz::membersOf(entries));
//
// What is generated per member is only a constant, its member pointer in the form Invoke
// calls; per signature there is one call thunk and one table of argument types, shared by
// every member of that signature in every interface. One function of the runtime builds the
// descriptions.

#include "qzcom/ArgumentTraits.h"
#include "qzcom/RecordFields.h"
#include "qzcom/ResultTraits.h"

#include <array>
#include <cstddef>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz {

namespace detail {

template <class F>
struct MemberTraits;
template <class I, class... A>
struct MemberTraits<HRESULT (I::*)(A...)> {
    using Iface = I;
    using Args = std::tuple<A...>;
    // Every interface derives from IUnknown alone, so its member converts to a member of
    // IUnknown of the same signature: the form in which Invoke calls it.
    using Erased = HRESULT (IUnknown::*)(A...);
    static constexpr std::size_t arity = sizeof...(A);
};
template <class I, class... A>
struct MemberTraits<HRESULT (I::*)(A...) noexcept> : MemberTraits<HRESULT (I::*)(A...)> {
    using Erased = HRESULT (IUnknown::*)(A...) noexcept;
};

// Member Fn in the form Invoke calls it; MemberDesc::function points here.
template <auto Fn>
inline constexpr typename MemberTraits<decltype(Fn)>::Erased
    erasedMember = static_cast<typename MemberTraits<decltype(Fn)>::Erased>(Fn);

template <class Erased, bool HasRet, std::size_t... Is>
CallOutcome callMember(IUnknown* self, const MemberDesc& m, const CallFrame& f, std::index_sequence<Is...>) {
    using Traits = MemberTraits<Erased>;
    using Args = typename Traits::Args;
    const Erased fn = *static_cast<const Erased*>(m.function);
    std::tuple<typename ArgTraits<std::tuple_element_t<Is, Args>>::Holder...> holders;
    HRESULT hr = S_OK;
    std::size_t failed = 0;
    (void)((SUCCEEDED(hr = std::get<Is>(holders).load(f.args[Is], m.params[Is])) || ((failed = Is), false)) &&
           ...);
    if (FAILED(hr)) {
        if (f.argError)
            *f.argError = f.argPositions[failed];
        return {hr, false};
    }
    HRESULT result;
    if constexpr (HasRet) {
        RetTraits<std::tuple_element_t<Traits::arity - 1, Args>> ret;
        result = (self->*fn)(std::get<Is>(holders).arg()..., ret.ptr());
        if (SUCCEEDED(result) && f.result)
            ret.store(*f.result, m);
    } else {
        result = (self->*fn)(std::get<Is>(holders).arg()...);
    }
    HRESULT back = S_OK;
    (void)((SUCCEEDED(back = std::get<Is>(holders).finish())) && ...);
    if (SUCCEEDED(result) && FAILED(back))
        return {back, false};
    return {result, true};
}

// The call thunk of every member of one signature.
template <class Erased, bool HasRet>
CallOutcome callThunk(IUnknown* self, const MemberDesc& m, const CallFrame& f) {
    constexpr std::size_t n = MemberTraits<Erased>::arity - (HasRet ? 1 : 0);
    return callMember<Erased, HasRet>(self, m, f, std::make_index_sequence<n>{});
}

// What a signature gives the description: each parameter's type, the result's, the thunk.
struct ArgumentShape {
    TypeDesc type;
    bool byRef;
};
struct MemberShape {
    const ArgumentShape* arguments;
    std::size_t count; // parameters, the result excepted
    TypeDesc result;   // VT_VOID when there is none
    CallThunk thunk;
};

template <class Args, std::size_t... Is>
constexpr std::array<ArgumentShape, sizeof...(Is)> argumentShapes(std::index_sequence<Is...>) {
    return {ArgumentShape{ArgTraits<std::tuple_element_t<Is, Args>>::type(),
                          ArgTraits<std::tuple_element_t<Is, Args>>::byRef}...};
}

template <class Erased, bool HasRet>
struct ShapeOf {
    using Traits = MemberTraits<Erased>;
    static constexpr std::size_t count = Traits::arity - (HasRet ? 1 : 0);
    static constexpr std::array<ArgumentShape, count> arguments =
        argumentShapes<typename Traits::Args>(std::make_index_sequence<count>{});
    static constexpr TypeDesc result() {
        if constexpr (HasRet)
            return RetTraits<std::tuple_element_t<Traits::arity - 1, typename Traits::Args>>::type();
        else
            return TypeDesc{};
    }
    static constexpr MemberShape value{arguments.data(), count, result(), &callThunk<Erased, HasRet>};
};

// What the member's kind and its C++ signature make of it, given `given` parameter settings.
template <MemberKind Kind, auto Fn, std::size_t given>
struct MemberFacts {
    using Traits = MemberTraits<decltype(Fn)>;
    static_assert(ComInterface<typename Traits::Iface>, "a member of an interface struct");
    static constexpr std::size_t arity = Traits::arity;
    static constexpr bool isPut = Kind == MemberKind::Let || Kind == MemberKind::Set;
    static_assert(arity == given || arity == given + 1, "one qz::param per argument (the result excepted)");
    static constexpr bool hasRet = !isPut && arity == given + 1;
    static_assert(Kind != MemberKind::Get || hasRet,
                  "a property get returns its value through the last argument");
    static_assert(!isPut || arity >= 1, "a property put takes its value as the last argument");
    static constexpr const MemberShape& shape = ShapeOf<typename Traits::Erased, hasRet>::value;
};

// The description of a member from its shape and its parameters' settings (one per parameter;
// a put's value may be left out and is then named "RHS"); resultArray overrides the element
// type of an array result.
MemberDesc buildMember(MemberKind kind, std::u16string_view name, DISPID dispid, const MemberShape& shape,
                       const void* function, std::span<ParamSpec> specs, VARTYPE resultArray);

inline void takeSpec(ParamSpec*& next, VARTYPE&, ParamSpec spec) {
    *next++ = std::move(spec);
}
inline void takeSpec(ParamSpec*&, VARTYPE& resultArray, const ReturnSpec& spec) {
    resultArray = spec.arrayElement;
}

template <MemberKind Kind, auto Fn, class... Specs>
MemberDesc makeMember(std::u16string_view name, DISPID dispid, Specs&&... specs) {
    constexpr std::size_t given =
        (std::size_t{0} + ... + (std::is_same_v<std::decay_t<Specs>, ParamSpec> ? 1 : 0));
    using Facts = MemberFacts<Kind, Fn, given>;
    std::array<ParamSpec, given> params;
    ParamSpec* next = params.data();
    VARTYPE resultArray = 0;
    (takeSpec(next, resultArray, std::forward<Specs>(specs)), ...);
    (void)next;
    return buildMember(Kind, name, dispid, Facts::shape, &erasedMember<Fn>, params, resultArray);
}

} // namespace detail

template <auto Fn, class... Specs>
MemberDesc propGet(std::u16string_view name, DISPID dispid, Specs&&... specs) {
    return detail::makeMember<MemberKind::Get, Fn>(name, dispid, std::forward<Specs>(specs)...);
}
template <auto Fn, class... Specs>
MemberDesc propPut(std::u16string_view name, DISPID dispid, Specs&&... specs) {
    return detail::makeMember<MemberKind::Let, Fn>(name, dispid, std::forward<Specs>(specs)...);
}
template <auto Fn, class... Specs>
MemberDesc propPutRef(std::u16string_view name, DISPID dispid, Specs&&... specs) {
    return detail::makeMember<MemberKind::Set, Fn>(name, dispid, std::forward<Specs>(specs)...);
}
template <auto Fn, class... Specs>
MemberDesc method(std::u16string_view name, DISPID dispid, Specs&&... specs) {
    return detail::makeMember<MemberKind::Method, Fn>(name, dispid, std::forward<Specs>(specs)...);
}

// A member as constant data. Its parameters carry only their names, in order; the value of a
// put, when the names leave it out, is named valueName ("RHS" when empty). arrayElement, when
// set, is the element type of its array parameters and of an array result.
struct MemberEntry {
    MemberKind kind;
    std::u16string_view name;
    DISPID dispid;
    const detail::MemberShape* shape;
    const void* function;
    std::span<const std::u16string_view> parameterNames;
    VARTYPE arrayElement = 0;
    std::u16string_view valueName;

    constexpr MemberEntry arrayOf(VARTYPE element) const {
        MemberEntry e = *this;
        e.arrayElement = element;
        return e;
    }
    constexpr MemberEntry valueNamed(std::u16string_view text) const {
        MemberEntry e = *this;
        e.valueName = text;
        return e;
    }
};

// parameterNames must outlive the entry (a static array).
template <MemberKind Kind, auto Fn, std::size_t N = 0>
constexpr MemberEntry memberEntry(std::u16string_view name, DISPID dispid,
                                  const std::array<std::u16string_view, N>& parameterNames = {}) {
    using Facts = detail::MemberFacts<Kind, Fn, N>;
    const std::span<const std::u16string_view> names =
        N == 0 ? std::span<const std::u16string_view>()
               : std::span<const std::u16string_view>(parameterNames);
    return MemberEntry{Kind, name, dispid, &Facts::shape, &detail::erasedMember<Fn>, names, 0, {}};
}

// The descriptions of the members of a table of entries, in order.
std::vector<MemberDesc> membersOf(std::span<const MemberEntry> entries);

// The description of interface struct I (its name and IID from QZ_INTERFACE).
template <ComInterface I>
InterfaceDesc describeInterface(std::vector<MemberDesc> members, InterfaceOptions options = {}) {
    return InterfaceDesc(I::interfaceName, I::iid, std::move(members), std::move(options));
}

} // namespace qz
