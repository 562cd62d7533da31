#pragma once
// The stub on the scripted host services, with a logger that writes its error blocks to a log
// file in memory, and a delegate gate of the tests' own whose invoke does what a test says.

#include "RecordTestSupport.h"
#include "envelope/EnvelopeInterfaces.h"
#include "lumvek/Lumvek.h"
#include "qzhost/GeneralDate.h"
#include "qzhost/ScriptedServices.h"
#include "service/ServiceInterfaces.h"
#include "support/LogSettings.h"
#include "tessaro/Tessaro.h"

#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qz::test {

// The error detail of a service fault.
class TestErrorDetail final : public Object<TestErrorDetail, _ErrorDetail> {
public:
    explicit TestErrorDetail(std::u16string message)
        : message_(std::move(message)) {}
    HRESULT get_Message(BSTR* result) override {
        return boundary([&] { *result = allocBstr(message_); });
    }

private:
    std::u16string message_;
};

// A result object: a parameter object whose value the test chooses.
class TestResult final : public Object<TestResult, _Parametro> {
public:
    explicit TestResult(Variant v)
        : value(std::move(v)) {}
    HRESULT get_TypeName(BSTR* result) override { return none(result); }
    HRESULT put_TypeName(BSTR) override { return S_OK; }
    HRESULT get_WireName(BSTR* result) override { return none(result); }
    HRESULT put_WireName(BSTR) override { return S_OK; }
    HRESULT get_Value(VARIANT* result) override {
        VariantInit(result);
        return VariantCopy(result, value.get());
    }
    HRESULT put_Value(VARIANT v) override { return VariantCopyInd(value.get(), &v); }
    HRESULT get_AuxText(BSTR* result) override { return none(result); }
    HRESULT put_AuxText(BSTR) override { return S_OK; }
    HRESULT get_AuxNumber(LONG* result) override {
        *result = 0;
        return S_OK;
    }
    HRESULT put_AuxNumber(LONG) override { return S_OK; }
    Variant value;

private:
    static HRESULT none(BSTR* result) {
        *result = nullptr;
        return S_OK;
    }
};

// One parameter object of a request, as the gate received it.
struct SentParameter {
    std::u16string typeName;
    std::u16string wireName;
    Variant value;
    std::u16string auxText;
    LONG auxNumber = -1;
};
struct SentRequest {
    std::u16string operation;
    LONG lowerBound = -1;
    std::vector<bool> filled;              // per element of the array
    std::vector<SentParameter> parameters; // slots 1..n
};

// The delegate gate of the tests. By default it reports success (lastError 0) and replies Empty.
class TestGate final : public Object<TestGate, _PortaDelegata> {
public:
    struct Report {
        LONG number = 0;
        std::u16string description = u"ok";
        bool withDetail = false;
        std::u16string detail;
    };

    HRESULT initialise(_PortDefinition*) override { return S_OK; }
    HRESULT invoke(BSTR* operation, SAFEARRAY** parameters, _Parametro** result) override {
        requests.push_back(read(operation, parameters));
        if (failure)
            return raise(*failure);
        if (report && logger)
            tell(*report);
        if (result)
            *result = ComPtr<_Parametro>(reply).detach();
        return S_OK;
    }

    ComPtr<_LogHandler> logger; // reported to, as the framework reports to the shared logger
    std::optional<Report> report = Report{};
    std::optional<RuntimeError> failure; // the invoke fails with it
    ComPtr<_Parametro> reply;            // the result object handed back (null: none)
    std::vector<SentRequest> requests;

private:
    void tell(const Report& r) {
        VARIANT_BOOL done = VARIANT_FALSE;
        logger->clearLastError(&done);
        if (r.withDetail)
            logger->putref_ObjErr(ComPtr<IDispatch>(make<TestErrorDetail>(r.detail).get()).inOut());
        Bstr message(r.description), code(decimalText(r.number));
        SHORT type = r.number == 0 ? 10 : 30;
        VARIANT_BOOL show = VARIANT_FALSE;
        logger->WriteEvent(message.inOut(), code.inOut(), &type, &show, &done);
    }
    static SentRequest read(BSTR* operation, SAFEARRAY** parameters) {
        SentRequest r;
        r.operation = std::u16string(bstrView(operation ? *operation : nullptr));
        if (!parameters || !*parameters)
            return r;
        SafeArray array = SafeArray::copyOf(*parameters);
        r.lowerBound = array.lowerBound();
        for (LONG i = array.lowerBound(); i <= array.upperBound(); ++i) {
            const Variant element = array.at(i);
            const ComPtr<IDispatch> object = element.toObject();
            r.filled.push_back(object != nullptr);
            if (i == array.lowerBound() || !object)
                continue;
            const ComPtr<_Parametro> p = queryInterface<_Parametro>(object.get());
            SentParameter s;
            Bstr text;
            p->get_TypeName(text.out());
            s.typeName = text.str();
            p->get_WireName(text.out());
            s.wireName = text.str();
            p->get_Value(s.value.out());
            p->get_AuxText(text.out());
            s.auxText = text.str();
            p->get_AuxNumber(&s.auxNumber);
            r.parameters.push_back(std::move(s));
        }
        return r;
    }
};

class StubFixture : public ::testing::Test {
protected:
    StubFixture() {
        scripted.install();
        now = utf8(host::generalDate(scripted.clock().time));
        logger = lumvek::createLogHandler();
        const ComPtr<_LogEnvironment> env = lumvek::createLogEnvironment();
        // a log file, errors only
        testsupport::applyLogSettings(*env, {u"C:\\Log", u"stub.log", 1, 1, false});
        logger->putref_setEnv(env.get());
        logger->LogInitialize();
        stub = createObject<_InterfaceStub>(u"QZ_VORTAK.InterfaceStub");
        stub->putref_norvelLoggerhandler_LogHandler(logger.get());
        gate = make<TestGate>();
        gate->logger = logger;
        stub->putref_PortaDelegata(gate.get());
    }

    std::string logFile() { return scripted.files().contents(u"C:\\Log\\stub.log"); }
    std::string logAfterStart() {
        const std::string all = logFile();
        const std::size_t firstLine = all.find("\r\n");
        return firstLine == std::string::npos ? std::string() : all.substr(firstLine + 2);
    }
    // The block an error event leaves in the log file.
    std::string errorBlock(std::string_view number, std::string_view message) const {
        return "Tipo Evento: ERRORE - Data: " + now + "\r\nNumero Errore: " + std::string(number) +
               "\r\nDescrizione errore: " + std::string(message) + "\r\n" + std::string(60, '_') + "\r\n";
    }
    // The block of a runtime error that the stub's error routine wrote.
    std::string errorPathBlock(std::int32_t number, std::string_view description, std::string_view source,
                               std::string_view logName) const {
        return errorBlock(std::to_string(number), std::string(description) + "\r\nSorgente: InterfaceStub." +
                                                      std::string(source) + "." + std::string(logName));
    }

    std::u16string codErr() {
        Bstr s;
        EXPECT_EQ(stub->get_Interface_CodErr(s.out()), S_OK);
        return s.str();
    }
    std::u16string desErr() {
        Bstr s;
        EXPECT_EQ(stub->get_Interface_DesErr(s.out()), S_OK);
        return s.str();
    }

    // A reply envelope, created as the framework creates one.
    static ComPtr<_VortakResponse> newResponse() {
        return createObject<_VortakResponse>(u"QZ_VORTAK.VortakResponse");
    }
    void replyWith(Variant value) {
        gate->reply = ComPtr<_Parametro>(make<TestResult>(std::move(value)).get());
    }

    host::ScriptedServices scripted;
    std::string now;
    ComPtr<_LogHandler> logger;
    ComPtr<_InterfaceStub> stub;
    ComPtr<TestGate> gate;
};

} // namespace qz::test
