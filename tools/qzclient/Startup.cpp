#include "Startup.h"

#include "qzcom/Registry.h"

#include <cstdio>
#include <dlfcn.h>

namespace qzclient {

namespace {

std::string storesSearched() {
    std::string list;
    for (const std::string& store : qz::registry::searchedStores())
        list += (list.empty() ? "" : ", ") + store;
    return list;
}

std::string creationFailure(std::u16string_view progId, HRESULT hr) {
    const std::string name = qz::toUtf8(progId);
    std::optional<qz::registry::ClassRecord> record;
    try {
        record = qz::registry::findProgId(progId);
    } catch (const std::exception& error) {
        return "cannot create " + name + ": the registration stores (" + storesSearched() +
               ") cannot be read: " + error.what();
    }
    if (!record)
        return "cannot create " + name + ": it is in none of the registration stores searched (" +
               storesSearched() + ")";
    if (void* library = dlopen(record->library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD); library) {
        dlclose(library);
    } else if (!dlopen(record->library.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        const char* why = dlerror();
        return "cannot create " + name + ": its library does not load: " + (why ? why : record->library);
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    return "cannot create " + name + " from " + record->library + " (" + code + ")";
}

qz::Variant field(const qz::Variant& record, std::u16string_view name) {
    return qz::recordField(record.raw(), name);
}

// A logger of the logging library that writes nowhere (log type 0) and keeps the last error it
// was told of.
qz::ComPtr<IDispatch> silentLogger() {
    const qz::ComPtr<IDispatch> settings = createByProgId(u"LumvekLogger.LogEnvironment");
    qz::putProperty(settings.get(), u"setLogtype", qz::Variant::fromInt16(0));
    const qz::ComPtr<IDispatch> logger = createByProgId(u"LumvekLogger.LogHandler");
    qz::putRefProperty(logger.get(), u"setEnv", qz::Variant::fromObject(settings.get()));
    qz::callMethod(logger.get(), u"LogInitialize");
    return logger;
}

} // namespace

qz::ComPtr<IDispatch> createByProgId(std::u16string_view progId) {
    qz::ComPtr<IDispatch> object;
    const HRESULT hr = qz::createByProgId(progId, IID_IDispatch, object.putVoid());
    if (FAILED(hr) || !object)
        throw qz::RuntimeError(qz::err::CantCreateObject, u"qzclient",
                               qz::fromUtf8(creationFailure(progId, hr)));
    return object;
}

std::optional<StartFailure> startFailure(IDispatch* entry) {
    const qz::ComPtr<IDispatch> stub = qz::getProperty(entry, u"QZ_Stub").toObject();
    if (stub && qz::getProperty(stub.get(), u"PortaDelegata").toObject())
        return std::nullopt;
    const std::u16string folder = qz::getProperty(entry, u"PercorsoXML").toString();
    const std::u16string file = qz::getProperty(entry, u"NomeFileXML").toString();
    if (folder.empty() || file.empty())
        return StartFailure{50001, u"no configuration file given (--config FILE)"};
    // The start-up keeps no trace of why (it clears the logger's last error once it has
    // reported it, and its log may not have started), so the two steps that can fail are taken
    // again: creating the gate, and reading the configuration file through a logger of our
    // own, whose last error then says why.
    try {
        createByProgId(u"Tessaro.PortaDelegata");
        const qz::ComPtr<IDispatch> reader = createByProgId(u"Tessaro.ConfigReader");
        const qz::ComPtr<IDispatch> logger = silentLogger();
        qz::putRefProperty(reader.get(), u"LogHandler", qz::Variant::fromObject(logger.get()));
        qz::Bstr path(folder + u"\\" + file);
        qz::callMethod(reader.get(), u"readDefinition", {qz::Variant::refTo(path.inOut())});
        const qz::Variant last = qz::getProperty(logger.get(), u"lastError");
        if (const LONG number = field(last, u"numero").toInt32(); number != 0)
            return StartFailure{number, field(last, u"descrizione").toString()};
    } catch (const qz::RuntimeError& error) {
        return StartFailure{error.number(), error.description()};
    }
    return StartFailure{0, u"the stub has no gate; the library's log says why"};
}

} // namespace qzclient
