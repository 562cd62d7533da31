// The model operation elencoPraticaDebitoria end to end: the stub, the real gateway framework
// and the loopback test service, whose request file shows what was sent.

#include "GatewayFixture.h"
#include "qztestservice/ServiceProcess.h"
#include "support/ClosedPort.h"
#include "support/Files.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace qz::test {
namespace {

namespace fs = std::filesystem;

using testsupport::readFile;
using testsupport::writeFile;

// Runs the stub against a service process of its own in each test, with the gateway framework in
// between. A test writes the answer as a file named after the operation into the replies folder,
// calls the stub, and then looks at three things: the returned object, CodErr and DesErr, and the
// log. What went over the wire is read back from the service's request file. Most tests make the
// call twice, once through the vtable and once through IDispatch, and expect the same outcome. The
// fixture must start the service before the framework is set up, and stop it before the folder
// goes away.
const std::string replyHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reply version=\"1\">";
// It must begin with replyHead unchanged, because one test inserts a fault at offset
// replyHead.size(). The texts "tutto bene" and "01" are the values read back from the built
// objects.
const std::string responseReply =
    replyHead +
    "<result><object type=\"QZ_VORTAK.VortakResponse\">"
    "<property name=\"ErrorCode\" type=\"Tessaro.wrappedLong\"><long>0</long></property>"
    "<property name=\"ErrorDescr\" type=\"Tessaro.wrappedString\"><string>tutto bene</string></property>"
    "<property name=\"Result\" type=\"Variant\"><array><object type=\"QZ_VORTAK.Tabella\">"
    "<property name=\"codice\" type=\"Tessaro.wrappedString\"><string>01</string></property>"
    "<property name=\"descrizione\" type=\"Tessaro.wrappedString\"><string>Calcio</string></property>"
    "</object></array></property></object></result></reply>\n";

// The folder, service and framework are made anew for each test, so replies and recorded requests
// don't carry over. A failed assertion in SetUp skips the test body, but TearDown still runs;
// resetting an empty optional or unique_ptr does nothing, so it copes with a half-made fixture.
class Loopback : public StubFixture {
protected:
    void SetUp() override {
        temp.emplace("qz-gateway");
        folder = temp->path();
        fs::create_directory(replies());
        // The service comes first: it is given the path of gateway.xml, which the reader opens
        // below and which nothing else in this fixture writes.
        service = std::make_unique<testservice::ServiceProcess>(
            testservice::ServiceOptions{replies(), requests(), folder / "gateway.xml", {}, {}});

        // the gateway set-up, as the entry class makes it: one logger for reader, gate and stub
        const ComPtr<_ConfigReader> reader = createObject<_ConfigReader>(progIdConfigReader);
        ASSERT_EQ(reader->putref_LogHandler(logger.get()), S_OK);
        Bstr path(fromUtf8((folder / "gateway.xml").string()));
        ComPtr<_PortDefinition> definition;
        ASSERT_EQ(reader->readDefinition(path.inOut(), definition.put()), S_OK);
        ASSERT_TRUE(definition);
        // Kept in a member, so the fixture holds a reference of its own for the whole test beside
        // the stub's.
        framework = createObject<_PortaDelegata>(progIdPortaDelegata);
        ASSERT_EQ(framework.as<norvelLoggerhandler>()->putref_LogHandler(logger.get()), S_OK);
        ASSERT_EQ(framework->initialise(definition.get()), S_OK);
        // Puts the real framework in the place of the TestGate that the fixture's stub otherwise
        // calls, so gate->requests and gate->report play no part in these tests.
        ASSERT_EQ(stub->putref_PortaDelegata(framework.get()), S_OK);

        // These three values come back in the request line as "mrossi", 42 and "P-7", the
        // wrappedLong as a bare number and the strings in quotes.
        ASSERT_EQ(userId->put_Value(Bstr(u"mrossi").get()), S_OK);
        ASSERT_EQ(sessionId->put_Value(42), S_OK);
        ASSERT_EQ(pratica->put_Value(Bstr(u"P-7").get()), S_OK);
    }
    void TearDown() override {
        // The service goes before the folder, since its replies, request file and gateway.xml lie
        // inside it.
        service.reset();
        temp.reset();
    }

    fs::path replies() const { return folder / "replies"; }
    fs::path requests() const { return folder / "requests.jsonl"; }
    // The name is the operation plus an ending: ".xml" for a reply document, ".fault" for a plain
    // fault text. Writing the same name again replaces the answer for the next call.
    void reply(const std::string& file, const std::string& content) const {
        writeFile(replies() / file, content);
    }
    // Counts only lines closed by a newline: "a\nb" gives one line, "a", and the unfinished tail
    // is left out. With no request recorded the result is empty, so callers take back() only after
    // a call that reached the service.
    std::vector<std::string> requestLines() const {
        std::vector<std::string> lines;
        const std::string all = readFile(requests());
        std::size_t start = 0;
        for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(all.substr(start, end - start));
        return lines;
    }

    // elencoPraticaDebitoria through the vtable of _InterfaceStub, or through IDispatch by name.
    ComPtr<_VortakResponse> call(bool lateBound) {
        if (lateBound) {
            // _Interface's own dispatch, as a host holding the stub as an Interface calls it
            const ComPtr<_Interface> asInterface = stub.as<_Interface>();
            // The name has no Interface_ prefix here, because _Interface describes its members
            // without it. The arguments are positional, in the order userId, sessionId, pratica.
            const Variant result =
                callMethod(asInterface.get(), u"elencoPraticaDebitoria",
                           {Variant::fromObject(userId.get()), Variant::fromObject(sessionId.get()),
                            Variant::fromObject(pratica.get())});
            // A result that holds no object becomes an empty reference, so callers can test both
            // routes in the same way.
            return result.isObject() ? queryInterface<_VortakResponse>(result.toObject().get()) : nullptr;
        }
        // The member takes the address of each reference. Plain local pointers supply one while
        // the ComPtr members keep the ownership.
        wrappedString* u = userId.get();
        wrappedLong* s = sessionId.get();
        wrappedString* p = pratica.get();
        ComPtr<_VortakResponse> response;
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. On
        // failure the empty or partial response still goes back to the caller.
        EXPECT_EQ(stub->Interface_elencoPraticaDebitoria(&u, &s, &p, response.put()), S_OK);
        return response;
    }

    std::optional<testsupport::TempFolder> temp;
    fs::path folder;
    std::unique_ptr<testservice::ServiceProcess> service;
    ComPtr<_PortaDelegata> framework;
    ComPtr<wrappedString> userId = createObject<wrappedString>(progIdWrappedString);
    ComPtr<wrappedLong> sessionId = createObject<wrappedLong>(progIdWrappedLong);
    ComPtr<wrappedString> pratica = createObject<wrappedString>(progIdWrappedString);
};

TEST_F(Loopback, ModelOperationSendsItsThreeSlotsAndReturnsTheReply) {
    reply("elencoPraticaDebitoria.xml", responseReply);
    // Both rounds use the same reply file; each adds one request line, which gives the two lines
    // counted at the end.
    for (const bool lateBound : {false, true}) {
        SCOPED_TRACE(lateBound ? "through IDispatch" : "through the vtable");
        const ComPtr<_VortakResponse> response = call(lateBound);
        ASSERT_TRUE(response);
        const std::string line = requestLines().back();
        // rfind with position 0 can match only at the start, so this is a prefix check. The line
        // is compared by its beginning and its end, which leaves whatever stands between operation
        // and params open.
        EXPECT_EQ(line.rfind("{\"operation\": \"elencoPraticaDebitoria\", ", 0), 0u) << line;
        const std::string params =
            "\"params\": [{\"slot\": 1, \"name\": \"userId\", \"type\": \"Tessaro.wrappedString\", "
            "\"value\": \"mrossi\"}, "
            "{\"slot\": 2, \"name\": \"sessionId\", \"type\": \"Tessaro.wrappedLong\", \"value\": 42}, "
            "{\"slot\": 3, \"name\": \"NumeroPraticaDeb\", \"type\": \"Tessaro.wrappedString\", \"value\": "
            "\"P-7\"}]}";
        // Guards the subtraction below: with a shorter line the unsigned difference would wrap to
        // a huge offset and substr would throw.
        ASSERT_GE(line.size(), params.size());
        EXPECT_EQ(line.substr(line.size() - params.size()), params);

        // the envelope as the framework filled it, a record inside its Result
        ComPtr<wrappedString> descr;
        ASSERT_EQ(response->get_ErrorDescr(descr.put()), S_OK);
        Bstr text;
        ASSERT_EQ(descr->get_Value(text.out()), S_OK);
        EXPECT_EQ(text, u"tutto bene");
        Variant result;
        ASSERT_EQ(response->get_Result(result.out()), S_OK);
        ASSERT_EQ(result.vt(), VT_ARRAY | VT_VARIANT);
        const ComPtr<_Tabella> row =
            queryInterface<_Tabella>(SafeArray::copyOf(result.raw().parray).at(0).toObject().get());
        ASSERT_TRUE(row);
        ComPtr<wrappedString> codice;
        ASSERT_EQ(row->get_codice(codice.put()), S_OK);
        ASSERT_EQ(codice->get_Value(text.out()), S_OK);
        EXPECT_EQ(text, u"01");
        // The ErrorCode 0 inside the envelope is data of the response. CodErr is separate and
        // stays empty because no fault came with the reply.
        EXPECT_EQ(codErr(), u"");
        EXPECT_EQ(desErr(), u"");
    }
    EXPECT_EQ(requestLines().size(), 2u);
}

TEST_F(Loopback, AServiceFaultGivesCodErr50011AndTheFaultsText) {
    // The file ends in a newline, yet DesErr is expected without it.
    reply("elencoPraticaDebitoria.fault", "Pratica inesistente\n");
    for (const bool lateBound : {false, true}) {
        call(lateBound);
        EXPECT_EQ(codErr(), u"50011");
        EXPECT_EQ(desErr(), u"Pratica inesistente");
    }
    // The fault is logged with its number, but a "Sorgente" line appears only in the blocks of the
    // error path, so its absence shows that the stub went through its normal sequence.
    EXPECT_NE(logFile().find("Numero Errore: 50011\r\n"), std::string::npos);
    EXPECT_EQ(logFile().find("Sorgente"), std::string::npos); // no error path
}

TEST_F(Loopback, AFaultThatComesWithAResponseStillReturnsTheResponse) {
    // the same envelope as responseReply, with the service's fault in front of its result
    std::string withFault = responseReply;
    // The offset is just behind the opening reply tag, so the document reads reply, fault, result.
    withFault.insert(replyHead.size(), "<fault>Pratica sospesa</fault>");
    reply("elencoPraticaDebitoria.xml", withFault);
    for (const bool lateBound : {false, true}) {
        SCOPED_TRACE(lateBound ? "through IDispatch" : "through the vtable");
        const ComPtr<_VortakResponse> response = call(lateBound);
        ASSERT_TRUE(response);
        ComPtr<wrappedString> descr;
        ASSERT_EQ(response->get_ErrorDescr(descr.put()), S_OK);
        Bstr text;
        ASSERT_EQ(descr->get_Value(text.out()), S_OK);
        EXPECT_EQ(text, u"tutto bene");
        EXPECT_EQ(codErr(), u"50011");
        EXPECT_EQ(desErr(), u"Pratica sospesa");
    }
    EXPECT_EQ(logFile().find("Sorgente"), std::string::npos); // no error path
}

// An explicit null result is a valid answer: the member returns S_OK with no object, CodErr stays
// empty and nothing is logged.
TEST_F(Loopback, ANullReplyGivesAnEmptyReference) {
    reply("elencoPraticaDebitoria.xml", replyHead + "<result><null/></result></reply>\n");
    for (const bool lateBound : {false, true}) {
        EXPECT_FALSE(call(lateBound));
        EXPECT_EQ(codErr(), u"");
    }
    EXPECT_EQ(logAfterStart(), "");
}

TEST_F(Loopback, AReplyOfAnotherTypeEndsOnTheErrorPath) {
    reply("elencoPraticaDebitoria.xml",
          replyHead + "<result><object type=\"QZ_VORTAK.Tabella\"></object></result></reply>\n");
    for (const bool lateBound : {false, true}) {
        // Starts each round with a fresh log, since the comparison below is with the whole file
        // and a block left by the first round would break it.
        scripted.files().addFile(u"C:\\Log\\stub.log");
        EXPECT_FALSE(call(lateBound));
        // The block names Interface_elencoPraticaDebitoria in the IDispatch round too: the
        // late-bound call ends in the same member of the stub.
        EXPECT_EQ(logFile(),
                  errorPathBlock(13, "Type mismatch", "QZ_VORTAK", "Interface_elencoPraticaDebitoria"));
    }
}

// A reply carries data: every record class builds inside Result; a class that does more (the
// entry class, the stub, the gate) is refused with 50012 naming it, and no response is returned.
TEST_F(Loopback, AReplyBuildsTheRecordClassesAndRefusesEveryClassThatDoesMore) {
    // Each entry of RecordClasses.def becomes its class name as a string; the family is ignored.
    const std::vector<std::string> records = {
#define QZ_RECORD_CLASS(family, Class) #Class,
#include "RecordClasses.def"
#undef QZ_RECORD_CLASS
    };
    // Pins the size of the list, so an added or removed record has to be reflected here, and an
    // empty list can't let the test pass.
    ASSERT_EQ(records.size(), 34u);
    std::string rows;
    for (const std::string& name : records)
        rows += "<object type=\"QZ_VORTAK." + name + "\"></object>";
    reply("elencoPraticaDebitoria.xml", replyHead +
                                            "<result><object type=\"QZ_VORTAK.VortakResponse\">"
                                            "<property name=\"Result\" type=\"Variant\"><array>" +
                                            rows + "</array></property></object></result></reply>\n");
    const ComPtr<_VortakResponse> response = call(false);
    ASSERT_TRUE(response);
    EXPECT_EQ(codErr(), u"");
    Variant result;
    ASSERT_EQ(response->get_Result(result.out()), S_OK);
    ASSERT_EQ(result.vt(), VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(SafeArray::copyOf(result.raw().parray).count(), records.size());

    // The object sits inside Result, so the outer VortakResponse is acceptable by itself, and yet
    // the whole response is withheld.
    for (const char* refused :
         {"QZ_VORTAK.C_QZ_VORTAK", "QZ_VORTAK.InterfaceStub", "Tessaro.PortaDelegata"}) {
        SCOPED_TRACE(refused);
        reply("elencoPraticaDebitoria.xml", replyHead +
                                                "<result><object type=\"QZ_VORTAK.VortakResponse\">"
                                                "<property name=\"Result\" type=\"Variant\"><object type=\"" +
                                                refused +
                                                "\"></object></property></object></result></reply>\n");
        EXPECT_FALSE(call(false));
        EXPECT_EQ(codErr(), u"50012");
        EXPECT_NE(desErr().find(fromUtf8(refused)), std::u16string::npos) << toUtf8(desErr());
    }
}

TEST_F(Loopback, TestResourcesSendsNoParameterAndReturnsTheReport) {
    reply("testResources.xml",
          replyHead + "<result><object type=\"Tessaro.ResourceReport\">"
                      "<property name=\"Status\" type=\"Tessaro.wrappedLong\"><long>0</long></property>"
                      "</object></result></reply>\n");
    ComPtr<_ResourceReport> report;
    ASSERT_EQ(stub->Interface_testResources(report.put()), S_OK);
    ASSERT_TRUE(report);
    ComPtr<wrappedLong> status;
    ASSERT_EQ(report->get_Status(status.put()), S_OK);
    ASSERT_TRUE(status);
    const std::string line = requestLines().back();
    EXPECT_EQ(line.rfind("{\"operation\": \"testResources\", ", 0), 0u);
    // An operation without parameters still sends the params key, with an empty list: slot 0 of
    // the array is not put on the wire.
    EXPECT_TRUE(line.ends_with(", \"params\": []}")) << line;
}

TEST_F(Loopback, AServiceThatIsDownIsReportedThroughCodErr) {
    // Read before the reset, which destroys the object that knows the port.
    const int port = service->port();
    service.reset(); // stopped
    // Must live until after the call, so it is a named local and not a temporary.
    const testsupport::ClosedPort closed(port);
    EXPECT_FALSE(call(false));
    // A failed connection is reported like a service fault, through CodErr with S_OK and an empty
    // reference, and not through the error path. Only the number is fixed; the text just has to be
    // there.
    EXPECT_EQ(codErr(), u"50005");
    EXPECT_FALSE(desErr().empty());
    EXPECT_EQ(logFile().find("Sorgente"), std::string::npos);
}

} // namespace
} // namespace qz::test
