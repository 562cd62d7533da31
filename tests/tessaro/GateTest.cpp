// The delegate gate and the configuration reader against the loopback service: what reaches the
// service, what comes back as objects, and how every failure is reported through the LogHandler.

#include "GateSupport.h"
#include "support/ClosedPort.h"

#include <algorithm>
#include <cstdlib>

namespace qz::tessaro::test {
namespace {

// The second record differs from the first on purpose: its type and property names are in another
// case, and it sets codice alone. The first uses <empty/> for password where ErrorDescr uses
// <null/>, because the two must come back differently: no wrapper at all against a wrapper that
// says it is null. The Base64 text UEsDBA== stands for the bytes 'P', 'K', 3, 4.
const std::string responseWithTwoRecords =
    replyWith("<object type=\"QZ_VORTAK.VortakResponse\">"
              "<property name=\"ErrorCode\" type=\"Tessaro.wrappedLong\"><long>0</long></property>"
              "<property name=\"ErrorDescr\" type=\"Tessaro.wrappedString\"><null/></property>"
              "<property name=\"Result\" type=\"Variant\"><array>"
              "<object type=\"QZ_VORTAK.TestRecord\">"
              "<property name=\"codice\" type=\"Tessaro.wrappedString\"><string>V-1</string></property>"
              "<property name=\"eta\" type=\"Tessaro.wrappedLong\"><long>30</long></property>"
              "<property name=\"peso\" type=\"Tessaro.wrappedDouble\"><double>72.5</double></property>"
              "<property name=\"password\" type=\"Tessaro.wrappedString\"><empty/></property>"
              "<property name=\"allegato\" type=\"Variant\"><bytes>UEsDBA==</bytes></property>"
              "</object>"
              "<object type=\"qz_vortak.testrecord\">"
              "<property name=\"CODICE\" type=\"tessaro.wrappedstring\"><string>V-2</string></property>"
              "</object>"
              "</array></property></object>");

// Leaves password unset, so the record also covers a property without a wrapper. A test that needs
// a password sets it on the returned record.
ComPtr<TestRecord> sampleRecord() {
    ComPtr<TestRecord> record = make<TestRecord>();
    record->codice = text(u"V-1");
    record->eta = number(30);
    record->peso = real(72.5);
    // release() gives up the array to the Variant, so just one of them frees it.
    record->allegato =
        Variant::fromArray(SafeArray::bytes(std::vector<std::uint8_t>{'P', 'K', 3, 4}).release(), VT_UI1);
    return record;
}

// The service's line for a request, with its random request identifier taken out.
std::string withoutRequestId(const std::string& line) {
    // The searched text is 14 characters long, so id + 14 is the first character of the identifier
    // and end is its closing quote. For example, "requestId": "ab12" becomes "requestId": "".
    const std::size_t id = line.find("\"requestId\": \"");
    const std::size_t end = line.find('"', id + 14);
    // If the first search fails, id + 14 has wrapped round to a small number, but end is then not
    // used. The line comes back unchanged, so a failed comparison shows it whole.
    if (id == std::string::npos || end == std::string::npos)
        return line;
    return line.substr(0, id + 14) + line.substr(end);
}

// Follows one call all the way: the canned reply goes into the file named after the operation, the
// call is made, then the service's request line and the returned object tree are each checked in
// full.
TEST_F(GateTest, ParametersReachTheServiceAndTheReplyComesBackAsObjects) {
    reply("aggiornaVisita.xml", responseWithTwoRecords);
    Logger logger(folder.path(), u"gate.log");
    const ComPtr<_PortaDelegata> g = gate(configuration(), &logger);

    // A wrapper that was never given a value. It goes into slot 4, while slot 6 gets no object at
    // all, and both must reach the service as a JSON null.
    const ComPtr<wrappedString> nullWrapper = createObject<wrappedString>(progIdWrappedString);
    const ComPtr<TestRecord> record = sampleRecord();
    // The wrappers and parameters made inside the list are temporaries. They live until the end of
    // this whole statement, so the raw pointers from get() stay valid during the call.
    const ComPtr<_Parametro> result =
        invoke(g.get(), u"aggiornaVisita",
               {parameter(u"Tessaro.wrappedString", u"userId", text(u"mrossi").get()).get(),
                parameter(u"Tessaro.wrappedLong", u"sessionId", number(-4711).get()).get(),
                parameter(u"Tessaro.wrappedDouble", u"importo", real(45.5).get()).get(),
                parameter(u"Tessaro.wrappedString", u"nota", nullWrapper.get()).get(),
                parameter(u"QZ_VORTAK.TestRecord", u"visita", record->as<_TestRecord>()).get(),
                parameter(u"Tessaro.wrappedString", u"vuoto", nullptr).get()});

    // The service writes one line per request, so a single line also shows that the gate did not
    // send the call twice. The assertion has to come before lines[0] is read.
    const std::vector<std::string> lines = readLines(requests);
    ASSERT_EQ(lines.size(), 1u);
    // Compares the whole line, so the order counts too: slots from 1 upwards, and the record's
    // properties in the order in which its interface declares them. Numbers are unquoted, the byte
    // array is Base64, and the unset password is null but still carries its type.
    EXPECT_EQ(
        withoutRequestId(lines[0]),
        "{\"operation\": \"aggiornaVisita\", \"requestId\": \"\", \"params\": ["
        "{\"slot\": 1, \"name\": \"userId\", \"type\": \"Tessaro.wrappedString\", \"value\": \"mrossi\"}, "
        "{\"slot\": 2, \"name\": \"sessionId\", \"type\": \"Tessaro.wrappedLong\", \"value\": -4711}, "
        "{\"slot\": 3, \"name\": \"importo\", \"type\": \"Tessaro.wrappedDouble\", \"value\": 45.5}, "
        "{\"slot\": 4, \"name\": \"nota\", \"type\": \"Tessaro.wrappedString\", \"value\": null}, "
        "{\"slot\": 5, \"name\": \"visita\", \"type\": \"QZ_VORTAK.TestRecord\", \"value\": {"
        "\"codice\": {\"type\": \"Tessaro.wrappedString\", \"value\": \"V-1\"}, "
        "\"eta\": {\"type\": \"Tessaro.wrappedLong\", \"value\": 30}, "
        "\"peso\": {\"type\": \"Tessaro.wrappedDouble\", \"value\": 72.5}, "
        "\"password\": {\"type\": \"Tessaro.wrappedString\", \"value\": null}, "
        "\"allegato\": {\"type\": \"Variant\", \"value\": \"UEsDBA==\"}}}, "
        "{\"slot\": 6, \"name\": \"vuoto\", \"type\": \"Tessaro.wrappedString\", \"value\": null}]}");

    ASSERT_TRUE(result);
    const auto response = valueOf(result.get()).toObject().as<_TestResponse>();
    ASSERT_TRUE(response) << "the value is the VortakResponse created by its ProgID";
    ComPtr<wrappedLong> errorCode;
    ComPtr<wrappedString> errorDescr;
    Variant list;
    check(response->get_ErrorCode(errorCode.put()));
    check(response->get_ErrorDescr(errorDescr.put()));
    check(response->get_Result(list.out()));
    EXPECT_EQ(getProperty(errorCode.get(), u"Value").toInt32(), 0);
    // Zero is a value and must not be mistaken for null. ErrorDescr, sent as <null/>, must be a
    // wrapper that exists and says it is null; a missing wrapper would not do.
    EXPECT_FALSE(isNull(errorCode.get()));
    EXPECT_TRUE(isNull(errorDescr.get()));

    // The parray member of the union means something only when the type has VT_ARRAY set, so the
    // test must stop here if it does not.
    ASSERT_EQ(list.vt(), VT_ARRAY | VT_VARIANT);
    SafeArray records = SafeArray::copyOf(list.raw().parray);
    ASSERT_EQ(records.count(), 2u);
    const auto first = records.at(0).toObject().as<_TestRecord>();
    const auto second = records.at(1).toObject().as<_TestRecord>();
    // Both records are used through their interface pointers below, so a failed cast must end the
    // test before it reaches a null pointer.
    ASSERT_TRUE(first && second);
    ComPtr<wrappedString> codice;
    ComPtr<wrappedLong> eta;
    ComPtr<wrappedDouble> peso;
    ComPtr<wrappedString> password;
    Variant allegato;
    check(first->get_codice(codice.put()));
    check(first->get_eta(eta.put()));
    check(first->get_peso(peso.put()));
    check(first->get_password(password.put()));
    check(first->get_allegato(allegato.out()));
    EXPECT_EQ(valueOf(codice.get()), u"V-1");
    EXPECT_EQ(getProperty(eta.get(), u"Value").toInt32(), 30);
    EXPECT_EQ(getProperty(peso.get(), u"Value").toDouble(), 72.5);
    EXPECT_FALSE(password) << "an empty property stays an empty reference";
    EXPECT_EQ(allegato.vt(), VT_ARRAY | VT_UI1);
    EXPECT_EQ(SafeArray::copyOf(allegato.raw().parray).toBytes(),
              (std::vector<std::uint8_t>{'P', 'K', 3, 4}));
    check(second->get_codice(codice.put()));
    EXPECT_EQ(valueOf(codice.get()), u"V-2") << "type and property names match without regard to case";

    // A call that succeeds is reported as well: the number is 0, the text names the operation and
    // the HTTP status, and there is no error object. The searched text stops before the port, so
    // the check does not depend on it.
    const LastError last = logger.lastError();
    EXPECT_EQ(last.numero, 0);
    EXPECT_NE(toUtf8(last.descrizione).find("operation aggiornaVisita: HTTP 200 from http://127.0.0.1:"),
              std::string::npos)
        << toUtf8(last.descrizione);
    EXPECT_FALSE(logger.objErr());
    EXPECT_NE(logger.text().find("Numero Info: 0"), std::string::npos) << logger.text();
}

// Covers objects inside a Variant at any depth the gate accepts, then one whose nesting never
// ends. Both calls share a gate, so the count of request lines at the end tells them apart.
TEST_F(GateTest, ARecordInAVariantTravelsWithItsProgIdAndACycleIsRefused) {
    Logger logger(folder.path(), u"gate.log");
    const ComPtr<_PortaDelegata> g = gate(configuration(), &logger);
    const ComPtr<TestRecord> inner = make<TestRecord>();
    inner->codice = text(u"I-1");
    // The list mixes a number, a record and a null, so the request line should hold [7, {...},
    // null].
    SafeArray list = SafeArray::vector(VT_VARIANT, 0, 3);
    list.put(0, Variant::fromInt32(7));
    list.put(1, Variant::fromObject(inner->as<IDispatch>()));
    list.put(2, Variant::null());
    const ComPtr<TestRecord> outer = make<TestRecord>();
    outer->allegato = Variant::fromArray(list.release(), VT_VARIANT);
    invoke(g.get(), u"salva", {parameter(u"QZ_VORTAK.TestRecord", u"r", outer->as<IDispatch>()).get()});
    EXPECT_EQ(logger.lastError().numero, 0);
    const std::string line = readLines(requests).at(0);
    EXPECT_NE(line.find("\"allegato\": {\"type\": \"Variant\", \"value\": [7, {\"codice\": {\"type\": "
                        "\"Tessaro.wrappedString\", \"value\": \"I-1\"}, "),
              std::string::npos)
        << line;
    // Checks the tail of the list: the inner record ends with its own Empty allegato, written as
    // null, then the two braces close that property and the record, and the list's third element
    // follows.
    EXPECT_NE(line.find("\"value\": null}}, null]}"), std::string::npos) << line;

    // A record that holds itself would be read for ever.
    const ComPtr<TestRecord> loop = make<TestRecord>();
    // The record now holds a counted reference to itself, so its count cannot fall to zero while
    // this value is in place.
    loop->allegato = Variant::fromObject(loop->as<IDispatch>());
    invoke(g.get(), u"salva", {parameter(u"QZ_VORTAK.TestRecord", u"r", loop->as<IDispatch>()).get()});
    // Breaks the cycle, without which the record would never be freed. It comes straight after the
    // call, before the checks.
    loop->allegato.clear();
    EXPECT_EQ(logger.lastError().numero, err::UnknownName);
    // The path gains one .allegato for each level that was entered. Two levels are enough to show
    // this without tying the test to the exact depth limit.
    EXPECT_NE(toUtf8(logger.lastError().descrizione).find("slot 1 (r).allegato.allegato"), std::string::npos);
    EXPECT_NE(toUtf8(logger.lastError().descrizione).find("nests objects too deep"), std::string::npos);
    // The one line is from the first call, so the record that holds itself was refused before
    // anything was sent.
    EXPECT_EQ(readLines(requests).size(), 1u);
}

// Makes the same call as the invoke helper, but through IDispatch by name, as a script host would.
// The upper-case name shows that the lookup ignores case.
TEST_F(GateTest, InvokeThroughLateBinding) {
    Logger logger(folder.path(), u"gate.log");
    const ComPtr<_PortaDelegata> g = gate(configuration(), &logger);
    Bstr operation(u"login");
    // Two slots for one parameter, because slot 0 stays empty.
    SafeArray array = SafeArray::vector(VT_DISPATCH, 0, 2);
    array.put(
        1, Variant::fromObject(parameter(u"Tessaro.wrappedString", u"userId", text(u"mrossi").get()).get()));
    SAFEARRAY* raw = array.get();
    IDispatch* result = nullptr;
    // The arguments go by reference because invoke takes pointers to the name, the array and the
    // result. The result starts as null, so the call has no earlier object to deal with.
    callMethod(
        g.get(), u"INVOKE",
        {Variant::refTo(operation.inOut()), Variant::refTo(&raw, VT_DISPATCH), Variant::refTo(&result)});
    // attach takes over the reference that the call left in result without counting it again, so
    // it is released once. The _Parametro pointer holds a reference of its own.
    const ComPtr<_Parametro> reply = queryInterface<_Parametro>(ComPtr<IDispatch>::attach(result).get());
    ASSERT_TRUE(reply);
    EXPECT_TRUE(valueOf(reply.get()).toObject().as<_TestResponse>()) << "the service's default reply";
    EXPECT_EQ(logger.lastError().numero, 0);
    EXPECT_EQ(readLines(requests).size(), 1u);
}

TEST_F(GateTest, TestResourcesGivesTheResourceReport) {
    reply("testResources.xml",
          replyWith(
              "<object type=\"Tessaro.ResourceReport\">"
              "<property name=\"Status\" type=\"Tessaro.wrappedLong\"><long>0</long></property>"
              "<property name=\"Description\" type=\"Tessaro.wrappedString\"><string>ok</string></property>"
              "<property name=\"Details\" type=\"Variant\"><array><string>db: ok</string>"
              "<string>archivio: ok</string></array></property></object>"));
    Logger logger(folder.path(), u"gate.log");
    const ComPtr<_PortaDelegata> g = gate(configuration(), &logger);
    // With no parameters the helper still passes an array, holding just the empty slot 0. The
    // request must then show an empty params list, not a null entry.
    const ComPtr<_Parametro> result = invoke(g.get(), u"testResources", {});
    const auto report = valueOf(result.get()).toObject().as<_ResourceReport>();
    ASSERT_TRUE(report);
    ComPtr<wrappedLong> status;
    ComPtr<wrappedString> description;
    Variant details;
    check(report->get_Status(status.put()));
    check(report->get_Description(description.put()));
    check(report->get_Details(details.out()));
    EXPECT_EQ(getProperty(status.get(), u"Value").toInt32(), 0);
    EXPECT_EQ(valueOf(description.get()), u"ok");
    EXPECT_EQ(SafeArray::copyOf(details.raw().parray).at(1).toString(), u"archivio: ok");
    EXPECT_EQ(withoutRequestId(readLines(requests).at(0)),
              "{\"operation\": \"testResources\", \"requestId\": \"\", \"params\": []}");
}

// The reply has both a fault and a result, and neither may hide the other: the fault goes to the
// LogHandler, the result to the caller.
TEST_F(GateTest, AFaultThatComesWithAResponseIsReportedAndTheResponseStillReturned) {
    reply("scaduta.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reply version=\"1\"><fault>Sessione scaduta</fault>"
          "<result><object type=\"QZ_VORTAK.VortakResponse\">"
          "<property name=\"ErrorCode\" type=\"Tessaro.wrappedLong\"><long>12</long></property>"
          "<property name=\"ErrorDescr\" type=\"Tessaro.wrappedString\"><string>scaduta</string></property>"
          "</object></result></reply>\n");
    Logger logger(folder.path(), u"gate.log");
    const ComPtr<_PortaDelegata> g = gate(configuration(), &logger);
    const ComPtr<_Parametro> result = invoke(g.get(), u"scaduta", {});

    const LastError last = logger.lastError();
    EXPECT_EQ(last.numero, err::ServiceFault);
    EXPECT_NE(toUtf8(last.descrizione).find("operation scaduta: the service answered with a fault (HTTP 200"),
              std::string::npos)
        << toUtf8(last.descrizione);
    // The service's own fault text may appear in the error object only, where the Message property
    // below has it. The event text just says that there was a fault.
    EXPECT_EQ(toUtf8(last.descrizione).find("Sessione scaduta"), std::string::npos)
        << "the text is the detail's";
    const ComPtr<IDispatch> detail = logger.objErr();
    ASSERT_TRUE(detail);
    EXPECT_EQ(getProperty(detail.get(), u"Message").toString(), u"Sessione scaduta");

    ASSERT_TRUE(result);
    Bstr typeName;
    // The returned parameter is labelled with the type name from the reply.
    check(result->get_TypeName(typeName.out()));
    EXPECT_EQ(typeName.str(), u"QZ_VORTAK.VortakResponse");
    const auto response = valueOf(result.get()).toObject().as<_TestResponse>();
    ASSERT_TRUE(response);
    ComPtr<wrappedLong> code;
    ComPtr<wrappedString> description;
    check(response->get_ErrorCode(code.put()));
    check(response->get_ErrorDescr(description.put()));
    EXPECT_EQ(getProperty(code.get(), u"Value").toInt32(), 12);
    EXPECT_EQ(valueOf(description.get()), u"scaduta");

    // The next call that goes through leaves no detail of this one behind.
    invoke(g.get(), u"login", {});
    EXPECT_EQ(logger.lastError().numero, 0);
    EXPECT_FALSE(logger.objErr());
}

// One row of the failure table. The operation and file joined by a dot name the canned file, so
// guasto and fault give guasto.fault; the suffix decides how the service treats the content, such
// as 500 in a status file being the HTTP status to answer with.
struct FailureCase {
    const char* operation;
    const char* file;    // canned answer file of the operation
    std::string content; // its content
    std::int32_t number;
    const char* told; // part of the event text
};

// The cases share one gate and one logger, so each also shows that the one before left nothing
// behind. The fault in the first row leaves an error object, for example, and the second row
// expects none.
TEST_F(GateTest, EveryFailureIsReportedWithItsNumberAndNothingIsRaised) {
    // Forty arrays inside each other, opened and closed in balance, so the malformed-reply error
    // expected for profonda does not come from an unclosed tag.
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += "<array>";
    for (int i = 0; i < 40; ++i)
        deep += "</array>";
    // The class exists but has no property Nope. The error must name the type and the property
    // together.
    const std::string served =
        "<object type=\"QZ_VORTAK.VortakResponse\"><property name=\"Nope\" type=\"Variant\">"
        "<long>1</long></property></object>";
    // The enorme and lenta rows depend on the settings given to the gate below: 100000 is over its
    // limit of 4096 bytes, and a delay of 3000 outlasts its 700 ms. The type rows fail at
    // different points: Evil.Thing is refused as unexpected, QZ_VORTAK.Missing because no such
    // class can be found, and Tessaro.PortaDelegata although Tessaro has that class.
    const FailureCase cases[] = {
        {"guasto", "fault", "sessione scaduta\n", err::ServiceFault,
         "the service answered with a fault (HTTP 200"},
        {"errore", "status", "500", err::HttpStatus, "answered HTTP 500 after"},
        {"rotta", "xml", "<reply version=\"1\"><result>", err::ReplyMalformed, "malformed reply (HTTP 200"},
        {"doctype", "xml",
         "<?xml version=\"1.0\"?><!DOCTYPE reply [<!ENTITY x \"y\">]><reply version=\"1\"/>",
         err::ReplyMalformed, "malformed reply"},
        {"profonda", "xml", replyWith(deep), err::ReplyMalformed, "malformed reply"},
        {"enorme", "oversize", "100000", err::ReplyTooLarge, "exceeds the limit of 4096 bytes"},
        {"lenta", "delay", "3000", err::TimedOut, "within the timeouts"},
        {"estranea", "xml", replyWith("<object type=\"Evil.Thing\"/>"), err::UnexpectedType,
         "unexpected type"},
        {"ignota", "xml", replyWith("<object type=\"QZ_VORTAK.Missing\"/>"), err::UnexpectedType,
         "there is no class QZ_VORTAK.Missing"},
        {"testo", "xml", replyWith("<string>x</string>"), err::UnexpectedType, "the result is a string"},
        // A fault does not excuse a response that cannot be built: no detail, an Empty result.
        {"guastoignoto", "xml",
         "<reply version=\"1\"><fault>x</fault><result><object type=\"QZ_VORTAK.Missing\"/></result></reply>",
         err::UnexpectedType, "there is no class QZ_VORTAK.Missing"},
        {"proprieta", "xml", replyWith(served), err::UnexpectedType, "QZ_VORTAK.VortakResponse.Nope"},
        {"porta", "xml",
         replyWith("<object type=\"QZ_VORTAK.VortakResponse\"><property name=\"Result\" type=\"Variant\">"
                   "<object type=\"Tessaro.PortaDelegata\"/></property></object>"),
         err::UnexpectedType, "Tessaro does not create Tessaro.PortaDelegata, which carries more than data"},
    };
    Logger logger(folder.path(), u"gate.log");
    // The short timeout also keeps the delayed case from holding up the test, and the low reply
    // limit lets a modest reply exceed it.
    const ComPtr<_PortaDelegata> g = gate(
        configuration("  <totalTimeoutMs>700</totalTimeoutMs>\n  <replyLimitBytes>4096</replyLimitBytes>\n"),
        &logger);
    const ComPtr<_Parametro> user = parameter(u"Tessaro.wrappedString", u"userId", text(u"mrossi").get());
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.operation);
        reply(std::string(c.operation) + "." + c.file, c.content);
        // The helper expects S_OK by default, so each row also checks that the failure does not
        // come back as an HRESULT. The caller sees it as a result object whose value is Empty.
        const ComPtr<_Parametro> result = invoke(g.get(), fromUtf8(c.operation), {user.get()});
        ASSERT_TRUE(result);
        EXPECT_TRUE(valueOf(result.get()).isEmpty());
        const LastError last = logger.lastError();
        EXPECT_EQ(last.numero, c.number);
        EXPECT_NE(toUtf8(last.descrizione).find(std::string("operation ") + c.operation + ": "),
                  std::string::npos)
            << toUtf8(last.descrizione);
        EXPECT_NE(toUtf8(last.descrizione).find(c.told), std::string::npos) << toUtf8(last.descrizione);
        EXPECT_NE(logger.text().find("Numero Errore: " + std::to_string(c.number)), std::string::npos);
        const ComPtr<IDispatch> detail = logger.objErr();
        // Of these failures, a service fault alone brings an error object. Its message lacks the
        // line end that the canned file has.
        if (c.number == err::ServiceFault) {
            ASSERT_TRUE(detail);
            EXPECT_EQ(getProperty(detail.get(), u"Message").toString(), u"sessione scaduta");
            EXPECT_TRUE(queryInterface<_ErrorDetail>(detail.get()));
        } else {
            EXPECT_FALSE(detail);
        }
    }

    // The gate keeps the address it was initialised with, so once the service has stopped the call
    // finds nobody there. The port is asked for after the stop, so the service object must still
    // know it, and closed stays in scope until the test ends.
    service->stop();
    const testsupport::ClosedPort closed(service->port());
    invoke(g.get(), u"login", {user.get()});
    EXPECT_EQ(logger.lastError().numero, err::ConnectionFailed);
    EXPECT_NE(toUtf8(logger.lastError().descrizione).find("connection to http://127.0.0.1:"),
              std::string::npos);
}

// These mistakes are found while the request is being put together, so the service must not hear
// of them.
TEST_F(GateTest, ARequestThatDoesNotFitIsReportedAndNotSent) {
    Logger logger(folder.path(), u"gate.log");
    const ComPtr<_PortaDelegata> g = gate(configuration(), &logger);
    const ComPtr<TestRecord> record = sampleRecord();
    // The table owns its parameters, so the pointers passed to invoke stay valid through the loop.
    // The rows cover a type name the gate does not know, then a known name whose object is of
    // another kind.
    const struct {
        ComPtr<_Parametro> parameter;
        const char* told;
    } cases[] = {
        {parameter(u"Other.Thing", u"x", text(u"a").get()),
         "slot 1 (x) has the unknown type name Other.Thing"},
        {parameter(u"Tessaro.wrappedLong", u"n", text(u"a").get()), "slot 1 (n) holds no wrappedLong"},
        {parameter(u"Tessaro.wrappedString", u"r", record->as<IDispatch>()),
         "slot 1 (r) holds no wrappedString"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        invoke(g.get(), u"login", {c.parameter.get()});
        EXPECT_EQ(logger.lastError().numero, err::UnknownName);
        EXPECT_NE(toUtf8(logger.lastError().descrizione).find(c.told), std::string::npos)
            << toUtf8(logger.lastError().descrizione);
    }
    // An empty operation name gets the same error number as an unknown type name.
    invoke(g.get(), u"", {});
    EXPECT_EQ(logger.lastError().numero, err::UnknownName);
    // One count at the end covers all four calls.
    EXPECT_EQ(readLines(requests).size(), 0u);
}

// The gate's own reports and the wire layer's name an operation alike: one printable line, cut at 64.
TEST_F(GateTest, EveryReportNamesTheOperationWithTheSameLabel) {
    // The name has 77 characters: 7 in the first piece, counting the tab and the accented letter
    // as one each, and 70 times a. Cutting at 64 leaves those 7 and 57 times a, then "..." marks
    // the cut. The tab turns into a question mark, but the accented letter is printable and stays.
    const std::u16string operation = u"citt\u00e0\tx" + std::u16string(70, u'a');
    const std::u16string label = u"operation citt\u00e0?x" + std::u16string(57, u'a') + u"...: ";
    // Compares the start only, because the rest of the text differs with each kind of report.
    const auto startsWithLabel = [&](const LastError& last) {
        return last.descrizione.substr(0, label.size()) == label;
    };
    Logger logger(folder.path(), u"gate.log");
    const ComPtr<_PortaDelegata> g = gate(configuration(), &logger);
    invoke(g.get(), operation, {}); // through the wire layer: the service answers any operation
    EXPECT_EQ(logger.lastError().numero, 0);
    EXPECT_TRUE(startsWithLabel(logger.lastError())) << toUtf8(logger.lastError().descrizione);
    invoke(g.get(), operation, {parameter(u"Other.Thing", u"x", text(u"a").get()).get()}); // the gate's
    EXPECT_EQ(logger.lastError().numero, err::UnknownName);
    EXPECT_TRUE(startsWithLabel(logger.lastError())) << toUtf8(logger.lastError().descrizione);

    // A third source of reports: a gate that was never initialised. It needs its own LogHandler,
    // since the gate helper that sets one also initialises.
    auto idle = createObject<_PortaDelegata>(progIdPortaDelegata);
    setLogHandler(idle.get(), logger);
    invoke(idle.get(), operation, {});
    EXPECT_EQ(logger.lastError().numero, err::NotInitialised);
    EXPECT_TRUE(startsWithLabel(logger.lastError())) << toUtf8(logger.lastError().descrizione);
}

// The fixture's service is running, yet a gate without a definition has no address for it. The
// call must end in a report and an Empty result, with no request sent.
TEST_F(GateTest, AGateWithoutDefinitionReportsThatItIsNotInitialised) {
    Logger logger(folder.path(), u"gate.log");
    auto g = createObject<_PortaDelegata>(progIdPortaDelegata);
    setLogHandler(g.get(), logger);
    const ComPtr<_Parametro> result = invoke(g.get(), u"login", {});
    ASSERT_TRUE(result);
    EXPECT_TRUE(valueOf(result.get()).isEmpty());
    EXPECT_EQ(logger.lastError().numero, err::NotInitialised);
    EXPECT_EQ(logger.lastError().descrizione, u"operation login: the gate is not initialised");

    // initialise refuses anything but a definition that the reader made, and raises.
    EXPECT_EQ(g->initialise(nullptr), hresultOf(err::ConfigInvalid));
    EXPECT_EQ(readLines(requests).size(), 0u);
}

// Neither the reader nor the gate has a LogHandler here, so an Empty value is the caller's one
// sign of failure. The three calls are an HTTP error, a success that still returns its object, and
// a gate that was never initialised.
TEST_F(GateTest, WithoutLogHandlerNothingIsRaisedEither) {
    reply("errore.status", "500");
    const ComPtr<_PortaDelegata> g = gate(configuration(), nullptr);
    EXPECT_TRUE(valueOf(invoke(g.get(), u"errore", {}).get()).isEmpty());
    EXPECT_TRUE(valueOf(invoke(g.get(), u"login", {}).get()).toObject());
    EXPECT_TRUE(valueOf(invoke(createObject<_PortaDelegata>(progIdPortaDelegata).get(), u"login", {}).get())
                    .isEmpty());
}

// Successful reads are reported too, with number 0. A failed read gives a null definition and a
// report, and its HRESULT does not fail, or the check in the helper would stop the test.
TEST_F(GateTest, TheReaderReportsEveryReadThroughItsLogHandler) {
    Logger logger(folder.path(), u"gate.log");
    writeFile(folder / "unknown.xml",
              "<gateway version=\"1\"><address>http://127.0.0.1:1/</address><colour>red</colour></gateway>");
    // Building the first row writes gateway.xml, which the path test at the end reads again. The
    // last row passes the folder itself: it exists, so it counts as invalid and not as missing.
    const struct {
        std::filesystem::path file;
        std::int32_t number;
        const char* told;
    } cases[] = {
        {configuration(), 0, "configuration read from "},
        {folder / "missing.xml", err::ConfigMissing, "configuration file not found: "},
        {folder / "unknown.xml", err::ConfigInvalid, "<colour> is not a known setting"},
        {folder.path(), err::ConfigInvalid, "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const ComPtr<_PortDefinition> definition = readDefinition(c.file, &logger);
        EXPECT_EQ(static_cast<bool>(definition), c.number == 0);
        EXPECT_EQ(logger.lastError().numero, c.number);
        EXPECT_NE(toUtf8(logger.lastError().descrizione).find(c.told), std::string::npos)
            << toUtf8(logger.lastError().descrizione);
    }
    // The path as the system writes it: "\" between names.
    std::string systemPath = (folder / "gateway.xml").string();
    // Every separator changes, the leading one included, so /tmp/x/gateway.xml becomes
    // \tmp\x\gateway.xml. Getting the service's address back shows that the reader found the same
    // file.
    std::replace(systemPath.begin(), systemPath.end(), '/', '\\');
    const ComPtr<_PortDefinition> definition = readDefinition(systemPath, &logger);
    ASSERT_TRUE(definition);
    Bstr address;
    check(definition->get_Address(address.out()));
    EXPECT_EQ(address.utf8(), service->address());
}

// The same fixture with a service that answers over TLS.
class GateOverHttps : public GateTest {
protected:
    // Replaces the base SetUp and does not call it, as that would first start a service without a
    // certificate. It therefore has to create the replies folder itself; startService fills in the
    // reply and request paths.
    void SetUp() override {
        std::filesystem::create_directory(replies);
        testservice::ServiceOptions options;
        options.cert = cert;
        options.key = certificates.key("cert");
        startService(options);
    }
    // The order of these two members matters: cert is initialised from certificates, so it must be
    // declared after it. The base class's folder exists before both.
    wire::test::Certificates certificates{folder.path()};
    std::filesystem::path cert = certificates.server("cert");
};

TEST_F(GateOverHttps, ASelfSignedCertificateIsRefusedUnlessItsCaFileIsGiven) {
    Logger logger(folder.path(), u"gate.log");
    // The gate is a temporary that lives until invoke returns. The handshake fails before any
    // request is sent, which is why the service has logged no line.
    invoke(gate(configuration(), &logger).get(), u"login", {});
    EXPECT_EQ(logger.lastError().numero, err::TlsFailure);
    EXPECT_EQ(readLines(requests).size(), 0u);

    // A self-signed certificate is its own issuer, so the server's certificate file serves as the
    // CA file. The second configuration has its own name and leaves the first file alone.
    invoke(gate(configuration("  <caFile>" + cert.string() + "</caFile>\n", "trusted.xml"), &logger).get(),
           u"login", {});
    EXPECT_EQ(logger.lastError().numero, 0);
    EXPECT_EQ(readLines(requests).size(), 1u);
}

// Sends the secret by two routes, as a parameter named password and as the password property
// inside a record, then looks for it wherever the gate writes.
TEST_F(GateTest, APasswordIsInNoLogTraceOrEventAtAnyLevel) {
    // None of these characters needs escaping in XML or JSON, so a plain text search would find
    // the secret in either format.
    const std::u16string secret = u"S3greto-Zx9!";
    reply("errore.status", "500");
    reply("guasto.fault", "accesso negato");
    const std::filesystem::path trace = folder / "trace.log";
    const ComPtr<TestRecord> record = sampleRecord();
    record->password = text(secret);
    // Each level has its own log file, gate0.log to gate3.log, while the four gates share one
    // trace file.
    for (SHORT level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        Logger logger(folder.path(), u"gate" + decimalText(level) + u".log", level);
        const ComPtr<_PortaDelegata> g =
            gate(configuration("  <traceFile>" + trace.string() + "</traceFile>\n"), &logger);
        const ComPtr<_Parametro> user = parameter(u"Tessaro.wrappedString", u"userId", text(u"mrossi").get());
        const ComPtr<_Parametro> password =
            parameter(u"Tessaro.wrappedString", u"password", text(secret).get());
        const ComPtr<_Parametro> visit =
            parameter(u"QZ_VORTAK.TestRecord", u"visita", record->as<IDispatch>());
        // The three operations cover a success with the default reply, an HTTP 500 and a fault,
        // since each is reported in a different way.
        for (const char16_t* operation : {u"autentica", u"errore", u"guasto"}) {
            invoke(g.get(), operation, {user.get(), password.get(), visit.get()});
            EXPECT_EQ(toUtf8(logger.lastError().descrizione).find(toUtf8(secret)), std::string::npos);
        }
        EXPECT_EQ(logger.text().find(toUtf8(secret)), std::string::npos);
    }
    // Read after the loop, so one search covers the calls made at all four levels.
    const std::string traced = readFile(trace);
    EXPECT_EQ(traced.find(toUtf8(secret)), std::string::npos);
    // The mask proves that the trace did record a masked value; without this check an empty trace
    // would pass too. The last check shows that masking does not touch the request itself.
    EXPECT_NE(traced.find("<string>***</string>"), std::string::npos) << traced;
    EXPECT_NE(readFile(requests).find(toUtf8(secret)), std::string::npos)
        << "the service itself got the password";
}

} // namespace
} // namespace qz::tessaro::test
