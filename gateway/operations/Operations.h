#pragma once
// The operations of the service, from the operation table (Operations.def): for each row its
// signature and parameter names (qz::gateway::operation::<member>), its place (Op::<member>)
// and its request data (operationRow). The macros below give the table's words their meaning
// for every includer of Operations.def.

#include "RecordInterfaces.h"
#include "envelope/EnvelopeInterfaces.h"
#include "operations/ForEach.h"
#include "tessaro/Results.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
    WireSlot(std::u16string type, const char* wire);
    WireSlot(std::u16string type, NotSent);
    std::u16string typeName;
    std::u16string wireName;
    bool sent;
};

struct OperationRow {
    std::u16string name;    // the operation name sent
    std::u16string logName; // for the error routine; empty for an untrapped operation
    bool trapped;           // runtime errors end on the error path, not at the host
    Route route;
    std::vector<WireSlot> slots; // one per declared parameter, in declaration order
    std::size_t sentCount() const;
};

// The type name a parameter of declared type I travels under: the record's ProgID, or
// "Tessaro." and the wrapper's name.
template <class I>
std::u16string typeNameOf() {
    if constexpr (requires { I::progId; })
        return std::u16string(I::progId);
    else
        return u"Tessaro." + std::u16string(I::interfaceName);
}

// The reference a host argument holds, as the object handed on.
template <class I>
IDispatch* hostObject(I** argument) {
    return argument ? *argument : nullptr;
}

} // namespace qz::gateway

// The words of Operations.def.
#define QZ_TRAPPED true
#define QZ_UNTRAPPED false
#define QZ_INLINE ::qz::gateway::Route::Inline
#define QZ_WSHELPER ::qz::gateway::Route::WsHelper
#define QZ_RESPONSE ::_VortakResponse
#define QZ_RESOURCE_REPORT ::_ResourceReport
#define QZ_NO_LOG_NAME "" // an untrapped operation has no error path
#define QZ_NOT_SENT ::qz::gateway::notSent

// What one parameter (Type, name, "wire") of a row becomes, followed by a comma.
#define QZ_OP_PARAMETER_TYPE(Type, name, wire) ::qz::declared::Type**,
#define QZ_OP_PARAMETER_LABEL(Type, name, wire) std::u16string_view(u"" #name),
#define QZ_OP_PARAMETER_DECLARATION(Type, name, wire) ::qz::declared::Type **arg_##name,
#define QZ_OP_PARAMETER_FORWARD(Type, name, wire) arg_##name,
#define QZ_OP_HOST_OBJECT(Type, name, wire) ::qz::gateway::hostObject(arg_##name),
#define QZ_OP_WIRE_SLOT(Type, name, wire)                                                                    \
    ::qz::gateway::WireSlot(::qz::gateway::typeNameOf<::qz::declared::Type>(), wire),

namespace qz::gateway {

enum class Op : std::size_t {
#define QZ_OPERATION(member, ...) member,
#include "operations/Operations.def"
#undef QZ_OPERATION
};

// Per operation: the C++ signature of its member (the host's arguments as in/out references,
// the reply as the result) and its parameters' names.
namespace operation {
#define QZ_OPERATION(member, name, logName, trap, route, result, ...)                                        \
    struct member {                                                                                          \
        using Signature = HRESULT(QZ_FOR_EACH(QZ_OP_PARAMETER_TYPE, __VA_ARGS__) result**);                  \
        static std::vector<std::u16string_view> parameterNames() {                                           \
            return {QZ_FOR_EACH(QZ_OP_PARAMETER_LABEL, __VA_ARGS__)};                                        \
        }                                                                                                    \
    };
#include "operations/Operations.def"
#undef QZ_OPERATION
} // namespace operation

const OperationRow& operationRow(Op op);

} // namespace qz::gateway
