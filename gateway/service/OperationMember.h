#pragma once
// The description of an operation member: a method whose parameters, all in/out references to
// their declared types, carry the names of the operation's row.

#include "qzcom/Members.h"

#include <string_view>

namespace qz::gateway {

namespace detail {
template <class F>
struct Arity;
template <class I, class... A>
struct Arity<HRESULT (I::*)(A...)> {
    static constexpr std::size_t value = sizeof...(A);
};
} // namespace detail

// The entry of member Fn; Operation is its row's entry in qz::gateway::operation.
template <auto Fn, class Operation>
constexpr MemberEntry operationEntry(std::u16string_view name, DISPID dispid) {
    static_assert(detail::Arity<decltype(Fn)>::value == Operation::parameterNames.size() + 1,
                  "one name per parameter of the row; the reply is the result");
    return memberEntry<MemberKind::Method, Fn>(name, dispid, Operation::parameterNames);
}

} // namespace qz::gateway
