#pragma once
// The steps of the common call sequence that talk to the gateway framework, shared by the stub
// and by WsHelper's procedures.

#include "envelope/EnvelopeInterfaces.h"
#include "frame/LibraryName.h"
#include "lumvek/LogHandler.h"
#include "qzcom/Com.h"
#include "tessaro/Gate.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace qz::gateway {

// The framework's parameter class, found by its ProgID for the first object and kept, so that
// every later object comes straight from its class factory. Each object is a new one; a class
// that cannot be found is looked for again at the next object.
class ParameterClass {
public:
    // Error 429 when the class or the object cannot be made.
    ComPtr<_Parametro> create();
    // A BSTR of a text of the operation table (constant data, which stays where it is), made once.
    BSTR text(std::u16string_view tableText);

private:
    ComPtr<IClassFactory> factory_;
    std::unordered_map<const char16_t*, std::pair<std::size_t, Bstr>> texts_;
};

// A new parameter object of the framework, given in this order its type name, wire name,
// value, auxiliary text (empty) and auxiliary number (0). The names are texts of the operation table.
ComPtr<_Parametro> newParameter(ParameterClass& parameters, std::u16string_view typeName,
                                std::u16string_view wireName, const Variant& value);

// Has the gate perform the operation and returns the result object (null when there is none).
// An empty gate, or an invoke that fails, is a runtime error.
ComPtr<_Parametro> invokeGate(_PortaDelegata* gate, Bstr& operation, SafeArray& parameters);

// The error capture: the logger's last error into CodErr and DesErr. Nothing changes when its
// number is 0; otherwise CodErr is the number as decimal text, and DesErr the message of the
// error detail in ObjErr for 50011, else the last error's description.
void captureError(_LogHandler* logger, std::u16string& codErr, std::u16string& desErr);

// The object in the result object's value, or null for no result object and for a value that
// is Null, Empty or Nothing; a value that holds no object is a runtime error.
ComPtr<IUnknown> replyObject(_Parametro* result);

// The reply as interface R; an object of another type is a runtime error.
template <class R>
ComPtr<R> takeReply(_Parametro* result) {
    const ComPtr<IUnknown> object = replyObject(result);
    if (!object)
        return {};
    ComPtr<R> reply = queryInterface<R>(object.get());
    if (!reply)
        throw vortak::libraryError(err::TypeMismatch);
    return reply;
}

} // namespace qz::gateway
