#pragma once
// The stub on the scripted host services, with a logger that writes its error blocks to a log
// file in memory, and a delegate gate of the tests' own whose invoke does what a test says.
// The classes' members are compiled once, in GatewayFixture.cpp.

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
    explicit TestErrorDetail(std::u16string message);
    HRESULT get_Message(BSTR* result) override;

private:
    std::u16string message_;
};

// A result object: a parameter object whose value the test chooses.
class TestResult final : public Object<TestResult, _Parametro> {
public:
    explicit TestResult(Variant v);
    HRESULT get_TypeName(BSTR* result) override;
    HRESULT put_TypeName(BSTR) override;
    HRESULT get_WireName(BSTR* result) override;
    HRESULT put_WireName(BSTR) override;
    HRESULT get_Value(VARIANT* result) override;
    HRESULT put_Value(VARIANT v) override;
    HRESULT get_AuxText(BSTR* result) override;
    HRESULT put_AuxText(BSTR) override;
    HRESULT get_AuxNumber(LONG* result) override;
    HRESULT put_AuxNumber(LONG) override;
    Variant value;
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

    TestGate();
    HRESULT initialise(_PortDefinition*) override;
    HRESULT invoke(BSTR* operation, SAFEARRAY** parameters, _Parametro** result) override;

    ComPtr<_LogHandler> logger; // reported to, as the framework reports to the shared logger
    std::optional<Report> report = Report{};
    std::optional<RuntimeError> failure; // the invoke fails with it
    ComPtr<_Parametro> reply;            // the result object handed back (null: none)
    std::vector<SentRequest> requests;

private:
    void tell(const Report& r);
    static SentRequest read(BSTR* operation, SAFEARRAY** parameters);
};

class StubFixture : public ::testing::Test {
protected:
    StubFixture();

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
    static ComPtr<_VortakResponse> newResponse();
    void replyWith(Variant value);

    host::ScriptedServices scripted;
    std::string now;
    ComPtr<_LogHandler> logger;
    ComPtr<_InterfaceStub> stub;
    ComPtr<TestGate> gate;
};

} // namespace qz::test
