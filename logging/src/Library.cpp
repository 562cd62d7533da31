// The class table of Lumvek.so (type library LumvekLogger) and its creation functions.

#include "LogEnvironment.h"
#include "LogHandler.h"
#include "LogParam.h"
#include "lumvek/Lumvek.h"
#include "qzcom/Module.h"

namespace lumvek {

namespace {

const qz::TypeLibRegistration typeLibrary{
    lumvekTypeLibraryName, LIBID_LumvekLogger, {lumvekTypeLibraryMajor, lumvekTypeLibraryMinor}};
const qz::ClassRegistration<LogParam> logParamClass{u"LogParam", CLSID_LogParam};
const qz::ClassRegistration<LogEnvironment> logEnvironmentClass{u"LogEnvironment", CLSID_LogEnvironment};
const qz::ClassRegistration<LogHandler> logHandlerClass{u"LogHandler", CLSID_LogHandler};
const qz::RecordRegistration<errStruct> errStructRecord;

} // namespace

qz::ComPtr<_LogParam> createLogParam() {
    return qz::make<LogParam>();
}
qz::ComPtr<_LogEnvironment> createLogEnvironment() {
    return qz::make<LogEnvironment>();
}
qz::ComPtr<_LogHandler> createLogHandler() {
    return qz::make<LogHandler>();
}

} // namespace lumvek

QZ_COM_LIBRARY()
