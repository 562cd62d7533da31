#pragma once
// The operations of the service, from the operation table (Operations.def): for each row its
// signature and parameter names (qz::gateway::operation::<member>), its place (Op::<member>)
// and its request data (operationRow).

#include "RecordInterfaces.h"
#include "envelope/EnvelopeInterfaces.h"
#include "operations/ForEach.h"
#include "tessaro/Results.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

namespace qz::declared {
using ::wrappedDouble;
using ::wrappedLong;
using ::wrappedString;
} // namespace qz::declared

namespace qz::gateway {

enum class Route : unsigned char {
    Inline,   // the steps of the common call sequence, written out
    WsHelper, // parameter objects and reply through the procedures of WsHelper
};

struct NotSent {};
inline constexpr NotSent notSent{};

// One slot of the request: its type name and wire name, or a declared parameter that is not sent.
struct WireSlot {
    std::u16string_view typeName;
    std::u16string_view wireName; // empty when not sent
    bool sent = false;
};

struct OperationRow {
    std::u16string_view name;    // the operation name sent
    std::u16string_view logName; // for the error routine; empty for an untrapped operation
    bool trapped = false;        // runtime errors end on the error path, not at the host
    Route route = Route::Inline;
    std::span<const WireSlot> slots; // one per declared parameter, in declaration order
    constexpr std::size_t sentCount() const {
        std::size_t n = 0;
        for (const WireSlot& slot : slots)
            n += slot.sent ? 1 : 0;
        return n;
    }
};

// An ASCII string literal as a template argument, widened to UTF-16 text of static storage.
template <std::size_t N>
struct AsciiLiteral {
    char16_t text[N]{};
    constexpr AsciiLiteral(const char (&literal)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = static_cast<char16_t>(literal[i]);
    }
};
template <AsciiLiteral Literal>
inline constexpr std::u16string_view widened{Literal.text, std::size(Literal.text) - 1};

// The type name a parameter of declared type I travels under: the record's ProgID, or the
// wrapper's ProgID ("Tessaro." and the wrapper's name).
template <class I>
constexpr std::u16string_view typeNameOf() {
    if constexpr (requires { I::progId; })
        return I::progId;
    else if constexpr (std::is_same_v<I, wrappedString>)
        return progIdWrappedString;
    else if constexpr (std::is_same_v<I, wrappedLong>)
        return progIdWrappedLong;
    else {
        static_assert(std::is_same_v<I, wrappedDouble>,
                      "a parameter is a record or one of the three wrappers");
        return progIdWrappedDouble;
    }
}

template <class I, AsciiLiteral Wire>
constexpr WireSlot wireSlot() {
    return WireSlot{typeNameOf<I>(), widened<Wire>, true};
}
template <class I, NotSent>
constexpr WireSlot wireSlot() {
    return WireSlot{typeNameOf<I>(), {}, false};
}

// The reference a host argument holds, as the object handed on.
template <class I>
IDispatch* hostObject(I** argument) {
    return argument ? *argument : nullptr;
}

} // namespace qz::gateway

// What one parameter (Type, name, "wire") of a row becomes, followed by a comma.
#define QZ_OP_PARAMETER_TYPE(Type, name, wire) ::qz::declared::Type**,
#define QZ_OP_PARAMETER_LABEL(Type, name, wire) std::u16string_view(u"" #name),
#define QZ_OP_PARAMETER_COUNT(Type, name, wire) +1
#define QZ_OP_PARAMETER_DECLARATION(Type, name, wire) ::qz::declared::Type **arg_##name,
#define QZ_OP_PARAMETER_FORWARD(Type, name, wire) arg_##name,
#define QZ_OP_HOST_OBJECT(Type, name, wire) ::qz::gateway::hostObject(arg_##name),
#define QZ_OP_WIRE_SLOT(Type, name, wire) ::qz::gateway::wireSlot<::qz::declared::Type, wire>(),

namespace qz::gateway {

enum class Op : std::size_t {
#define QZ_OPERATION(member, ...) member,
#include "operations/Operations.def"
};

inline constexpr std::size_t operationCount = 0
#define QZ_OPERATION(member, ...) +1
#include "operations/Operations.def"
    ;

// Per operation: the C++ signature of its member (the host's arguments as in/out references,
// the reply as the result) and its parameters' names.
namespace operation {
#define QZ_OPERATION(member, name, logName, trap, route, result, ...)                                        \
    struct member {                                                                                          \
        using Signature = HRESULT(QZ_FOR_EACH(QZ_OP_PARAMETER_TYPE, __VA_ARGS__) result**);                  \
        static constexpr std::array<std::u16string_view, 0 QZ_FOR_EACH(QZ_OP_PARAMETER_COUNT, __VA_ARGS__)>  \
            parameterNames{QZ_FOR_EACH(QZ_OP_PARAMETER_LABEL, __VA_ARGS__)};                                 \
    };
#include "operations/Operations.def"
} // namespace operation

const OperationRow& operationRow(Op op);

} // namespace qz::gateway
