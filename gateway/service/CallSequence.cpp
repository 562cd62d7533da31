// The common call sequence that every operation of the stub runs with its row of the table.

#include "service/GateCalls.h"
#include "service/InterfaceStub.h"
#include "wshelper/WsHelper.h"

#include <cassert>
#include <new>
#include <type_traits>

namespace qz::gateway {

using vortak::libraryError;
using vortak::withLibrarySource;

template <class R>
HRESULT InterfaceStub::runOperation(Op op, std::initializer_list<IDispatch*> arguments, R** reply) {
    if (!reply)
        return E_POINTER;
    *reply = nullptr;
    return boundary([&] {
        const OperationRow& row = operationRow(op);
        // The clearing step comes first, for every operation, so that CodErr and DesErr never
        // show an earlier operation's error after this one has started.
        clearErrors();
        try {
            *reply = callGate<R>(row, arguments).detach();
        } catch (const RuntimeError& error) {
            if (!row.trapped)
                throw withLibrarySource(error);
            errorRoutine(std::u16string(row.logName), withLibrarySource(error), false);
        } catch (const std::bad_alloc&) {
            if (!row.trapped)
                throw;
            errorRoutine(std::u16string(row.logName), libraryError(err::OutOfMemory), false);
        }
    });
}

template <class R>
ComPtr<R> InterfaceStub::callGate(const OperationRow& row, std::initializer_list<IDispatch*> arguments) {
    assert(arguments.size() == row.slots.size());
    // Slot 0 stays empty; slots 1 to n take the parameters that are sent, in order.
    SafeArray parameters = SafeArray::vector(VT_DISPATCH, 0, static_cast<ULONG>(row.sentCount() + 1));
    Bstr operation(row.name);
    LONG slot = 1;
    const auto* argument = arguments.begin();
    for (const WireSlot& wire : row.slots) {
        IDispatch* const host = *argument++;
        if (!wire.sent)
            continue;
        const Variant value = Variant::fromObject(host);
        const ComPtr<_Parametro> parameter =
            row.route == Route::WsHelper
                ? WsHelper::makeParameter(parameterClass_, wire.wireName, value, wire.typeName)
                : newParameter(parameterClass_, wire.typeName, wire.wireName, value);
        parameters.put(slot++, Variant::fromObject(parameter.get()));
    }
    const ComPtr<_Parametro> result = invokeGate(portaDelegata_.get(), operation, parameters);
    if constexpr (std::is_same_v<R, _VortakResponse>) {
        if (row.route == Route::WsHelper)
            return WsHelper::readReply(logger_.get(), codErr_, desErr_, result.get());
    }
    captureError(logger_.get(), codErr_, desErr_);
    return takeReply<R>(result.get());
}

template HRESULT InterfaceStub::runOperation<_VortakResponse>(Op, std::initializer_list<IDispatch*>,
                                                              _VortakResponse**);
template HRESULT InterfaceStub::runOperation<_ResourceReport>(Op, std::initializer_list<IDispatch*>,
                                                              _ResourceReport**);

} // namespace qz::gateway
