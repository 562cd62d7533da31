#pragma once
// The description of an operation member: a method whose parameters, all in/out references to
// their declared types, carry the names of the operation's row.

#include "qzcom/Members.h"

#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::gateway {

namespace detail {
template <class F>
struct Arity;
template <class I, class... A>
struct Arity<HRESULT (I::*)(A...)> {
    static constexpr std::size_t value = sizeof...(A);
};
} // namespace detail

template <auto Fn>
MemberDesc operationMember(std::u16string_view name, DISPID dispid,
                           const std::vector<std::u16string_view>& names) {
    constexpr std::size_t count = detail::Arity<decltype(Fn)>::value - 1; // the reply is the result
    if (names.size() != count)
        throw std::logic_error("operation member: parameter names do not match");
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return method<Fn>(name, dispid, param(names[I])...);
    }
    (std::make_index_sequence<count>{});
}

} // namespace qz::gateway
