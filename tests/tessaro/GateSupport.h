#pragma once
// The gate as the main library drives it: Tessaro's classes created by ProgID through the
// runtime (Tessaro.so from the build's store), a real Lumvek LogHandler writing a log file,
// and qz-test-service on loopback.

#include "GateClasses.h"
#include "WireSupport.h"
#include "lumvek/Lumvek.h"
#include "qzcom/Com.h"
#include "qztestservice/ServiceProcess.h"
#include "support/LogSettings.h"
#include "tessaro/Tessaro.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>

namespace qz::tessaro::test {

using wire::test::readFile;
using wire::test::readLines;
using wire::test::TempFolder;
using wire::test::writeFile;

struct LastError {
    std::u16string descrizione;
    LONG numero = 0;
};

// A LogHandler of the logging library with a log file of its own (log type Normal).
class Logger {
public:
    Logger(const std::filesystem::path& folder, std::u16string fileName, SHORT level = 3)
        : file(folder / toUtf8(fileName)) {
        ComPtr<_LogEnvironment> env = lumvek::createLogEnvironment();
        testsupport::applyLogSettings(*env, {fromUtf8(folder.string()), fileName, 1, level, false});
        check(handler->putref_setEnv(env.get()));
        check(handler->LogInitialize());
    }

    LastError lastError() const {
        Record<errStruct> e;
        check(handler->get_lastError(e.out()));
        return {std::u16string(bstrView(e->descrizione)), e->numero};
    }
    ComPtr<IDispatch> objErr() const {
        ComPtr<IDispatch> object;
        check(handler->get_ObjErr(object.put()));
        return object;
    }
    std::string text() const { return readFile(file); }

    ComPtr<_LogHandler> handler = lumvek::createLogHandler();
    std::filesystem::path file;
};

// Wrappers and parameter objects, made as a host and the stub make them.
inline ComPtr<wrappedString> text(std::u16string_view value) {
    auto w = createObject<wrappedString>(progIdWrappedString);
    const Bstr b(value);
    check(w->put_Value(b.get()));
    return w;
}
inline ComPtr<wrappedLong> number(LONG value) {
    auto w = createObject<wrappedLong>(progIdWrappedLong);
    check(w->put_Value(value));
    return w;
}
inline ComPtr<wrappedDouble> real(double value) {
    auto w = createObject<wrappedDouble>(progIdWrappedDouble);
    check(w->put_Value(value));
    return w;
}
inline std::u16string valueOf(wrappedString* w) {
    Bstr b;
    check(w->get_Value(b.out()));
    return b.str();
}
inline bool isNull(IDispatch* wrapper) {
    return getProperty(wrapper, u"IsNull").toBool();
}

inline ComPtr<_Parametro> parameter(std::u16string_view typeName, std::u16string_view wireName,
                                    IDispatch* value) {
    auto p = createObject<_Parametro>(progIdParametro);
    const Bstr type(typeName), name(wireName), aux(u"");
    Variant v = Variant::fromObject(value);
    check(p->put_TypeName(type.get()));
    check(p->put_WireName(name.get()));
    check(p->put_Value(v.raw()));
    check(p->put_AuxText(aux.get()));
    check(p->put_AuxNumber(0));
    return p;
}

inline void setLogHandler(IUnknown* object, const Logger& logger) {
    check(queryInterface<norvelLoggerhandler>(object)->putref_LogHandler(logger.handler.get()));
}

// A port definition read by a configuration reader that reports to logger (when given).
inline ComPtr<_PortDefinition> readDefinition(const std::filesystem::path& file, const Logger* logger) {
    auto reader = createObject<_ConfigReader>(progIdConfigReader);
    if (logger)
        check(reader->putref_LogHandler(logger->handler.get()));
    Bstr path(fromUtf8(file.string()));
    ComPtr<_PortDefinition> definition;
    check(reader->readDefinition(path.inOut(), definition.put()));
    return definition;
}

// Calls invoke as the stub does: slot 0 empty, the parameters in slots 1..n.
inline ComPtr<_Parametro> invoke(_PortaDelegata* gate, std::u16string_view operation,
                                 std::initializer_list<_Parametro*> parameters, HRESULT expected = S_OK) {
    SafeArray array = SafeArray::vector(VT_DISPATCH, 0, static_cast<ULONG>(parameters.size() + 1));
    LONG slot = 1;
    for (_Parametro* p : parameters)
        array.put(slot++, Variant::fromObject(p));
    Bstr name(operation);
    SAFEARRAY* raw = array.get();
    ComPtr<_Parametro> result;
    EXPECT_EQ(gate->invoke(name.inOut(), &raw, result.inOut()), expected);
    return result;
}

inline Variant valueOf(_Parametro* result) {
    Variant v;
    check(result->get_Value(v.out()));
    return v;
}

// A loopback service in a temporary folder, and a gate that reports to a logger.
class GateTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(replies);
        startService({});
    }

    void startService(testservice::ServiceOptions options) {
        service.reset();
        options.replies = replies;
        options.requests = requests;
        service = std::make_unique<testservice::ServiceProcess>(options);
    }

    // A configuration file for the service with extra settings (XML elements).
    std::filesystem::path configuration(const std::string& extra = "",
                                        const std::string& name = "gateway.xml") {
        const std::filesystem::path file = folder / name;
        writeFile(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gateway version=\"1\">\n  <address>" +
                            service->address() + "</address>\n" + extra + "</gateway>\n");
        return file;
    }

    ComPtr<_PortaDelegata> gate(const std::filesystem::path& config, const Logger* reportsTo) {
        auto g = createObject<_PortaDelegata>(progIdPortaDelegata);
        if (reportsTo)
            setLogHandler(g.get(), *reportsTo);
        const ComPtr<_PortDefinition> definition = readDefinition(config, reportsTo);
        EXPECT_TRUE(definition);
        check(g->initialise(definition.get()));
        return g;
    }

    void reply(const std::string& file, const std::string& content) const {
        writeFile(replies / file, content);
    }

    TempFolder folder;
    std::filesystem::path replies = folder / "replies";
    std::filesystem::path requests = folder / "requests.jsonl";
    std::unique_ptr<testservice::ServiceProcess> service;
};

// A reply envelope with this result (XML of one value).
inline std::string replyWith(const std::string& value) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reply version=\"1\"><result>" + value +
           "</result></reply>\n";
}

} // namespace qz::tessaro::test
