#include "Startup.h"

namespace qzclient {

namespace {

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
    try {
        return qz::createObject<IDispatch>(progId);
    } catch (const qz::RuntimeError& error) { // the runtime's account of it, as qzclient's error
        throw qz::RuntimeError(error.number(), u"qzclient", error.description());
    }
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
