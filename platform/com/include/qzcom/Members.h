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
//   qz::methodNamed<&_Foo::Bar>(u"Bar", 0x60030002, names)   // names: std::array of u16string_view
//
// One qz::param per C++ argument; for a get or a method the final pointer argument beyond
// them is the [out, retval] result. A put may leave its value unnamed ("RHS"). The argument
// and result types are those of ArgumentTraits.h and ResultTraits.h.
//
// The description is data built by one function of the runtime; what is generated per member
// is only its erased function pointer, and per signature one call thunk and one table of
// argument types, shared by every member of that signature in every interface.

#include "qzcom/ArgumentTraits.h"
#include "qzcom/RecordFields.h"
#include "qzcom/ResultTraits.h"

#include <array>
#include <bit>
#include <cstddef>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

namespace qz {

namespace detail {

template <class F>
struct MemberTraits;
template <class I, class... A>
struct MemberTraits<HRESULT (I::*)(A...)> {
    using Iface = I;
    using Args = std::tuple<A...>;
    using Plain = HRESULT (I::*)(A...);
    // Every interface derives from IUnknown alone, so its member converts to a member of
    // IUnknown of the same signature: the form in which Invoke calls it.
    using Erased = HRESULT (IUnknown::*)(A...);
    static constexpr std::size_t arity = sizeof...(A);
};
template <class I, class... A>
struct MemberTraits<HRESULT (I::*)(A...) noexcept> : MemberTraits<HRESULT (I::*)(A...)> {};

template <auto Fn>
MemberFunction eraseMember() {
    using Traits = MemberTraits<decltype(Fn)>;
    static_assert(ComInterface<typename Traits::Iface>, "a member of an interface struct");
    static_assert(sizeof(typename Traits::Erased) == sizeof(MemberFunction));
    const typename Traits::Plain plain = Fn;
    return std::bit_cast<MemberFunction>(static_cast<typename Traits::Erased>(plain));
}

template <class Erased, bool HasRet, std::size_t... Is>
CallOutcome callMember(IUnknown* self, const MemberDesc& m, const CallFrame& f, std::index_sequence<Is...>) {
    using Traits = MemberTraits<Erased>;
    using Args = typename Traits::Args;
    const Erased fn = std::bit_cast<Erased>(m.function);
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

// The description of a member from its shape and its parameters' settings (one per parameter;
// a put's value may be left out and is then named "RHS"); resultArray overrides the element
// type of an array result.
MemberDesc buildMember(MemberKind kind, std::u16string_view name, DISPID dispid, const MemberShape& shape,
                       const MemberFunction& function, std::span<ParamSpec> specs, VARTYPE resultArray);
// The same with parameters that carry only their names.
MemberDesc buildMember(MemberKind kind, std::u16string_view name, DISPID dispid, const MemberShape& shape,
                       const MemberFunction& function, std::span<const std::u16string_view> names);

inline void takeSpec(ParamSpec*& next, VARTYPE&, ParamSpec spec) {
    *next++ = std::move(spec);
}
inline void takeSpec(ParamSpec*&, VARTYPE& resultArray, const ReturnSpec& spec) {
    resultArray = spec.arrayElement;
}

template <MemberKind Kind, auto Fn, class... Specs>
MemberDesc makeMember(std::u16string_view name, DISPID dispid, Specs&&... specs) {
    using Traits = MemberTraits<decltype(Fn)>;
    constexpr std::size_t given =
        (std::size_t{0} + ... + (std::is_same_v<std::decay_t<Specs>, ParamSpec> ? 1 : 0));
    constexpr std::size_t arity = Traits::arity;
    constexpr bool isPut = Kind == MemberKind::Let || Kind == MemberKind::Set;
    static_assert(arity == given || arity == given + 1, "one qz::param per argument (the result excepted)");
    constexpr bool hasRet = !isPut && arity == given + 1;
    static_assert(Kind != MemberKind::Get || hasRet,
                  "a property get returns its value through the last argument");
    static_assert(!isPut || arity >= 1, "a property put takes its value as the last argument");

    std::array<ParamSpec, given> params;
    ParamSpec* next = params.data();
    VARTYPE resultArray = 0;
    (takeSpec(next, resultArray, std::forward<Specs>(specs)), ...);
    (void)next;
    return buildMember(Kind, name, dispid, ShapeOf<typename Traits::Erased, hasRet>::value, eraseMember<Fn>(),
                       params, resultArray);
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

// A method whose parameters are named, in order, from a list of N names: one per argument,
// the result excepted.
template <auto Fn, std::size_t N>
MemberDesc methodNamed(std::u16string_view name, DISPID dispid, const std::array<std::u16string_view, N>& names) {
    using Traits = detail::MemberTraits<decltype(Fn)>;
    static_assert(Traits::arity == N || Traits::arity == N + 1, "one name per argument (the result excepted)");
    constexpr bool hasRet = Traits::arity == N + 1;
    return detail::buildMember(MemberKind::Method, name, dispid,
                               detail::ShapeOf<typename Traits::Erased, hasRet>::value, detail::eraseMember<Fn>(),
                               std::span<const std::u16string_view>(names));
}

// The description of interface struct I (its name and IID from QZ_INTERFACE).
template <ComInterface I>
InterfaceDesc describeInterface(std::vector<MemberDesc> members, InterfaceOptions options = {}) {
    return InterfaceDesc(I::interfaceName, I::iid, std::move(members), std::move(options));
}

} // namespace qz
