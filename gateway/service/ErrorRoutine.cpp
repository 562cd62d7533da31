// The stub's error routine: a runtime error of an operation becomes an error event of its logger.

#include "service/InterfaceStub.h"

namespace qz::gateway {

void InterfaceStub::errorRoutine(std::u16string logName, const RuntimeError& error, bool show) {
    logName = u"InterfaceStub." + error.source() + u"." + logName;
    Bstr message(error.description() + u"\r\nSorgente: " + logName);
    Bstr number(decimalText(error.number()));
    SHORT type = 0;
    check(logParam().get_ERROR_TYPEError(&type), vortak::libraryName);
    VARIANT_BOOL showFlag = show ? VARIANT_TRUE : VARIANT_FALSE;
    VARIANT_BOOL written = VARIANT_FALSE;
    if (!logger_)
        throw vortak::libraryError(err::ObjectVariableNotSet);
    check(logger_->WriteEvent(message.inOut(), number.inOut(), &type, &showFlag, &written),
          vortak::libraryName);
}

} // namespace qz::gateway
