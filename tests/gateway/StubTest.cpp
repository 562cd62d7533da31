// The common call sequence of the stub against a delegate gate of the tests' own: the parameter
// array, the error capture, the reply, and the error path.

#include "GatewayFixture.h"

namespace qz::test {
namespace {

// Checks the sequence that the stub's operations share, with TestGate standing in for the
// framework. An operation clears CodErr and DesErr, builds the parameter array, invokes the gate,
// copies the logger's last error into CodErr and DesErr, and then converts the reply. Tests steer
// the gate through report, failure and the reply, and read what arrived from gate->requests. A
// runtime error on the way makes most members log a block and return S_OK with an empty reference,
// while an untrapped member hands it to the host. The sequence is exercised both inline and
// through WsHelper, which must behave alike.
class Stub : public StubFixture {
protected:
    // The three host arguments of elencoPraticaDebitoria, Tessaro's wrappers as a host makes them.
    ComPtr<wrappedString> userId = createObject<wrappedString>(progIdWrappedString);
    ComPtr<wrappedLong> sessionId = createObject<wrappedLong>(progIdWrappedLong);
    ComPtr<wrappedString> pratica = createObject<wrappedString>(progIdWrappedString);

    // Calls elencoPraticaDebitoria through the stub's own interface; the reply, or the failure.
    HRESULT callModel(ComPtr<_VortakResponse>& reply) {
        wrappedString* u = userId.get();
        wrappedLong* s = sessionId.get();
        wrappedString* p = pratica.get();
        return stub->Interface_elencoPraticaDebitoria(&u, &s, &p, reply.put());
    }
    // For tests that expect S_OK. A test in which the call may fail uses the overload above, which
    // hands the HRESULT back.
    ComPtr<_VortakResponse> callModel() {
        ComPtr<_VortakResponse> reply;
        EXPECT_EQ(callModel(reply), S_OK);
        return reply;
    }
    // elencoSocietaSportive: the same sequence through WsHelper's procedures.
    ComPtr<_VortakResponse> callThroughWsHelper() {
        wrappedString* u = userId.get();
        wrappedLong* s = sessionId.get();
        // One empty reference serves all three remaining arguments; they can share its address
        // because the stub doesn't write through it.
        wrappedString* none = nullptr;
        ComPtr<_VortakResponse> reply;
        EXPECT_EQ(stub->Interface_elencoSocietaSportive(&u, &s, &none, &none, &none, reply.put()), S_OK);
        return reply;
    }
};

TEST_F(Stub, SendsOneParameterObjectPerSlotWithSlotZeroEmpty) {
    ComPtr<_VortakResponse> reply;
    wrappedString* u = userId.get();
    wrappedLong* s = sessionId.get();
    wrappedString* missing = nullptr; // an empty reference is still wrapped as an object
    ASSERT_EQ(stub->Interface_elencoPraticaDebitoria(&u, &s, &missing, reply.put()), S_OK);
    // Exactly one invoke per operation, so the request can be taken by index.
    ASSERT_EQ(gate->requests.size(), 1u);
    const SentRequest& r = gate->requests[0];
    EXPECT_EQ(r.operation, u"elencoPraticaDebitoria");
    EXPECT_EQ(r.lowerBound, 0);
    // Four elements for three parameters: the array starts at 0, but slot 0 is left empty and the
    // parameters take slots 1 to 3.
    EXPECT_EQ(r.filled, (std::vector<bool>{false, true, true, true}));
    // The expected slots without the empty one, so index i here is slot i + 1 of the array. The
    // third has a null value but still its type name and wire name.
    const struct {
        const char16_t* type;
        const char16_t* wire;
        IDispatch* value;
    } slots[] = {{u"Tessaro.wrappedString", u"userId", userId.get()},
                 {u"Tessaro.wrappedLong", u"sessionId", sessionId.get()},
                 {u"Tessaro.wrappedString", u"NumeroPraticaDeb", nullptr}};
    ASSERT_EQ(r.parameters.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(r.parameters[i].typeName, slots[i].type);
        EXPECT_EQ(r.parameters[i].wireName, slots[i].wire);
        // Checked apart from the pointer, because a missing argument must travel as an object
        // variant holding null, and not as an empty or null variant.
        EXPECT_EQ(r.parameters[i].value.vt(), VT_DISPATCH);
        EXPECT_EQ(r.parameters[i].value.raw().pdispVal, slots[i].value);
        EXPECT_EQ(r.parameters[i].auxText, u"");
        EXPECT_EQ(r.parameters[i].auxNumber, 0);
    }
    EXPECT_EQ(u, userId.get()); // the host's references are handed on, not changed
    // The recorded request holds references to the arguments in its parameter values. It has to be
    // dropped first, or the count below would include them.
    gate->requests.clear();
    EXPECT_EQ(refs(userId.get()), 1u); // and the stub keeps none of them

    // a record travels under its ProgID; a declared parameter that is not sent takes no slot
    ComPtr<_Tabella> tabella = createObject<_Tabella>(u"QZ_VORTAK.Tabella");
    _Tabella* t = tabella.get();
    ASSERT_EQ(stub->Interface_aggiornaVisitaSpecialistica(&u, &s, &t, reply.put()), S_OK);
    ASSERT_EQ(gate->requests.back().parameters.size(), 3u);
    EXPECT_EQ(gate->requests.back().parameters[2].typeName, u"QZ_VORTAK.Tabella");
    EXPECT_EQ(gate->requests.back().parameters[2].wireName, u"tabella");
    EXPECT_EQ(gate->requests.back().parameters[2].value.raw().pdispVal,
              static_cast<IDispatch*>(tabella.get()));
    wrappedString* azienda = pratica.get();
    ASSERT_EQ(stub->Interface_eliminaPrevenzioneCuraVigilanza(&u, &s, &azienda, &u, &u, reply.put()), S_OK);
    // Five arguments are passed, but the array has five elements including the empty slot 0, so
    // four were sent. The later ones move up and leave no gap: idSede is the third parameter, in
    // slot 3.
    EXPECT_EQ(gate->requests.back().filled.size(), 5u);
    EXPECT_EQ(gate->requests.back().parameters[2].wireName, u"idSede");

    // testResources: an array of one empty element
    ComPtr<_ResourceReport> report;
    ASSERT_EQ(stub->Interface_testResources(report.put()), S_OK);
    EXPECT_EQ(gate->requests.back().operation, u"testResources");
    // Even without parameters the array exists, with the single empty slot 0, so its shape is the
    // same for every operation tested here.
    EXPECT_EQ(gate->requests.back().filled, (std::vector<bool>{false}));
}

TEST_F(Stub, ErrorCaptureFollowsTheLoggersLastError) {
    // Number 0 means no error and leaves both texts empty, even if a detail object is present. Any
    // other number goes to CodErr as decimal text, sign included. DesErr is the logger's
    // description, except that 50011 with a detail takes the detail's text: 50011 gives "Sessione
    // scaduta", while 50008 with the same detail gives "descrizione del logger".
    const struct Case {
        const char* name;
        LONG number;
        bool withDetail;
        std::u16string codErr;
        std::u16string desErr;
    } cases[] = {
        {"fault with its detail", 50011, true, u"50011", u"Sessione scaduta"},
        {"fault without detail", 50011, false, u"50011", u"descrizione del logger"},
        {"other number with a detail", 50008, true, u"50008", u"descrizione del logger"},
        {"negative number", -7, false, u"-7", u"descrizione del logger"},
        {"success", 0, true, u"", u""},
    };
    for (const Case& c : cases) {
        for (const bool wsHelper : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (wsHelper ? " through WsHelper" : " inline"));
            // Set again in every round, since it decides what the logger holds as its last error
            // when the stub reads it after the invoke.
            gate->report =
                TestGate::Report{c.number, u"descrizione del logger", c.withDetail, u"Sessione scaduta"};
            const ComPtr<_VortakResponse> sent = newResponse();
            replyWith(Variant::fromObject(sent.get()));
            const ComPtr<_VortakResponse> reply = wsHelper ? callThroughWsHelper() : callModel();
            // Compared by address: the host gets the very object the gate replied with.
            EXPECT_EQ(reply.get(), sent.get()); // the reply comes back with the error
            EXPECT_EQ(codErr(), c.codErr);
            EXPECT_EQ(desErr(), c.desErr);
            // the error detail is not kept by the stub
            if (c.withDetail) {
                ComPtr<IDispatch> detail;
                ASSERT_EQ(logger->get_ObjErr(detail.put()), S_OK);
                ASSERT_TRUE(detail);
                // One reference is the logger's and the other is the local one just fetched. A
                // third would mean that the stub still holds the detail.
                EXPECT_EQ(refs(detail.get()), 2u);
            }
        }
    }
    // a call that goes through clears what the last one left
    gate->report = TestGate::Report{};
    callModel();
    EXPECT_EQ(codErr(), u"");
    EXPECT_EQ(desErr(), u"");
}

TEST_F(Stub, NullOrEmptyReplyOrNoResultObjectGivesAnEmptyReference) {
    gate->report = TestGate::Report{50011, u"d", true, u"guasto"};
    // Three ways to say "nothing": a Null variant, an Empty one and an object variant with a null
    // pointer. The loop takes copies, because the elements of an initializer list are const and
    // couldn't be moved from.
    for (Variant value : {Variant::null(), Variant(), Variant::fromObject(nullptr)}) {
        replyWith(std::move(value));
        for (const bool wsHelper : {false, true}) {
            EXPECT_FALSE(wsHelper ? callThroughWsHelper() : callModel());
            EXPECT_EQ(codErr(), u"50011"); // the error capture ran before the reply
            EXPECT_EQ(desErr(), u"guasto");
        }
    }
    // Goes one step further than an empty value: the gate now returns no result object at all, and
    // the stub must not try to read a value from it.
    gate->reply.reset();
    EXPECT_FALSE(callModel());
    EXPECT_FALSE(callThroughWsHelper());
    EXPECT_EQ(logAfterStart().find("Sorgente"), std::string::npos); // no error path taken
}

TEST_F(Stub, AReplyOfAnotherTypeEndsOnTheErrorPath) {
    const ComPtr<_Tabella> notAResponse = createObject<_Tabella>(u"QZ_VORTAK.Tabella");
    // The number depends on how far the conversion gets. A record is an object but lacks the
    // _VortakResponse interface, which gives 13; a string is no object to begin with, which gives
    // 424.
    const struct Case {
        const char* name;
        Variant value;
        std::int32_t number;
        const char* description;
    } cases[] = {
        {"another record", Variant::fromObject(queryInterface<IDispatch>(notAResponse.get()).get()), 13,
         "Type mismatch"},
        {"no object", Variant::fromString(u"testo"), 424, "Object required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted.files().addFile(u"C:\\Log\\stub.log"); // a fresh log
        // Passed as a copy, so the case keeps its value. The gate gives the same reply to both
        // calls below.
        replyWith(c.value);
        ComPtr<_VortakResponse> reply;
        EXPECT_EQ(callModel(reply), S_OK); // nothing raised to the host
        EXPECT_FALSE(reply);
        EXPECT_EQ(logFile(),
                  errorPathBlock(c.number, c.description, "QZ_VORTAK", "Interface_elencoPraticaDebitoria"));

        // Replaced again, because the next comparison covers the whole file and must see only the
        // WsHelper block. That block names the public member that was called and not the helper.
        scripted.files().addFile(u"C:\\Log\\stub.log");
        EXPECT_FALSE(callThroughWsHelper());
        EXPECT_EQ(logFile(),
                  errorPathBlock(c.number, c.description, "QZ_VORTAK", "Interface_elencoSocietaSportive"));
    }
}

TEST_F(Stub, AFailingInvokeEndsOnTheErrorPathWithTheFrameworksError) {
    // Makes the invoke itself fail. The block must carry this number, source and text unchanged,
    // where errors raised by the stub name QZ_VORTAK as their source.
    gate->failure = RuntimeError(50099, u"Tessaro", u"il gate ha ceduto");
    ComPtr<_VortakResponse> reply;
    EXPECT_EQ(callModel(reply), S_OK);
    EXPECT_FALSE(reply);
    EXPECT_EQ(logAfterStart(),
              errorPathBlock(50099, "il gate ha ceduto", "Tessaro", "Interface_elencoPraticaDebitoria"));
    // The capture step comes after the invoke and was skipped, so both keep the empty value from
    // the clearing step.
    EXPECT_EQ(codErr(), u"");
    EXPECT_EQ(desErr(), u"");
    // the error routine leaves its error as the logger's last error, which the next call reads
    // when its gate reports nothing
    gate->failure.reset();
    // No report at all, unlike a default Report, which would set the last error to 0. The logger
    // keeps what the error routine stored.
    gate->report.reset();
    replyWith(Variant::null());
    callModel();
    EXPECT_EQ(codErr(), u"50099");
    // The stored description is the error text plus the origin line, built from class, error
    // source and member: InterfaceStub, Tessaro, Interface_elencoPraticaDebitoria.
    EXPECT_EQ(desErr(),
              u"il gate ha ceduto\r\nSorgente: InterfaceStub.Tessaro.Interface_elencoPraticaDebitoria");
}

TEST_F(Stub, AResultObjectThatIsNoParameterObjectIsATypeMismatch) {
    // a gate that hands back an object of another class in the result's place
    class WrongGate final : public Object<WrongGate, _PortaDelegata> {
    public:
        HRESULT initialise(_PortDefinition*) override { return S_OK; }
        // The cast gives the object a static type it doesn't have, so the stub can detect it only
        // by asking for the interface. That works because the IUnknown functions come first in the
        // vtable of any COM interface. detach passes one reference to the caller, who has to
        // release it.
        HRESULT invoke(BSTR*, SAFEARRAY**, _Parametro** result) override {
            *result = reinterpret_cast<_Parametro*>(static_cast<IDispatch*>(make<TestString>().detach()));
            return S_OK;
        }
    };
    const ComPtr<WrongGate> wrong = make<WrongGate>();
    stub->putref_PortaDelegata(wrong.get());
    ComPtr<_ResourceReport> report;
    EXPECT_EQ(stub->Interface_testResources(report.put()), S_OK);
    EXPECT_FALSE(report);
    EXPECT_EQ(logAfterStart(), errorPathBlock(13, "Type mismatch", "QZ_VORTAK", "Interface_testResources"));
}

TEST_F(Stub, AnEmptyPortaDelegataEndsOnTheErrorPath) {
    gate->report = TestGate::Report{50011, u"d", false, u""};
    // Without a CodErr from an earlier call, the empty values at the end would prove nothing about
    // the clearing step.
    callModel(); // leaves CodErr set
    ASSERT_EQ(codErr(), u"50011");
    stub->putref_PortaDelegata(nullptr);
    scripted.files().addFile(u"C:\\Log\\stub.log");
    ComPtr<_VortakResponse> reply;
    EXPECT_EQ(callModel(reply), S_OK);
    EXPECT_FALSE(reply);
    EXPECT_EQ(logFile(), errorPathBlock(91, "Object variable or With block variable not set", "QZ_VORTAK",
                                        "Interface_elencoPraticaDebitoria"));
    // The failed call cleared the old 50011 before it needed the gate. Its own error 91 goes to
    // the log and doesn't show up in CodErr.
    EXPECT_EQ(codErr(), u"");
    EXPECT_EQ(desErr(), u"");
}

TEST_F(Stub, UntrappedMembersPassTheirRuntimeErrorToTheHostAndLogNothing) {
    gate->report = TestGate::Report{50011, u"d", false, u""};
    callModel();
    ASSERT_EQ(codErr(), u"50011");
    // Taken after the first call, whose report may have been logged, so the comparison isolates
    // what the untrapped member adds: nothing.
    const std::string logBefore = logFile();
    stub->putref_PortaDelegata(nullptr);
    wrappedString* u = userId.get();
    wrappedLong* s = sessionId.get();
    _VisitaDebitoInformativo* v = nullptr;
    ComPtr<_VortakResponse> reply;
    // The same missing gate gives S_OK and a log block in the trapped member above. Here the
    // HRESULT fails and carries the number and source.
    const HRESULT hr = stub->Interface_aggiornaVisitaDebitoInformativo(&u, &s, &v, reply.put());
    const Raised raised = raisedBy(hr);
    EXPECT_EQ(raised.number, err::ObjectVariableNotSet);
    EXPECT_EQ(raised.source, u"QZ_VORTAK");
    EXPECT_FALSE(reply);
    EXPECT_EQ(logFile(), logBefore);
    EXPECT_EQ(codErr(), u""); // cleared before the array was built
    EXPECT_EQ(desErr(), u"");

    // the same through IDispatch: the host's call fails with the error
    const ComPtr<IDispatch> dispatch = queryInterface<IDispatch>(stub.get());
    // callMethod turns the failed call into a RuntimeError, so the check sits in the handler.
    try {
        callMethod(dispatch.get(), u"Interface_aggiornaVisitaDebitoInformativo",
                   {Variant::fromObject(userId.get()), Variant::fromObject(sessionId.get()),
                    Variant::fromObject(nullptr)});
        // Reached only if the call returned normally; without it the test would pass when no error
        // is raised.
        ADD_FAILURE() << "no error reached the host";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), err::ObjectVariableNotSet);
        EXPECT_EQ(e.source(), u"QZ_VORTAK");
    }
}

TEST_F(Stub, LateBoundCallsByNameGiveTheSameResult) {
    const ComPtr<_VortakResponse> sent = newResponse();
    replyWith(Variant::fromObject(sent.get()));
    gate->report = TestGate::Report{50011, u"d", true, u"Pratica inesistente"};
    const Variant u = Variant::fromObject(userId.get()), s = Variant::fromObject(sessionId.get()),
                  p = Variant::fromObject(pratica.get());
    // through _Interface's dispatch, named arguments in another case and order
    const ComPtr<_Interface> asInterface = stub.as<_Interface>();
    // The names are given in reverse order and in mixed case. Parameter 0 must still hold userId
    // and parameter 2 pratica, which shows that the names, and not the positions, decide the
    // slots.
    const Variant viaInterface =
        callMethod(asInterface.get(), u"ELENCOPRATICADEBITORIA",
                   {named(u"numeroPraticaDeb", p), named(u"SESSIONID", s), named(u"userid", u)});
    EXPECT_EQ(viaInterface.raw().pdispVal, static_cast<IDispatch*>(sent.get()));
    ASSERT_EQ(gate->requests.size(), 1u);
    EXPECT_EQ(gate->requests[0].parameters[0].value.raw().pdispVal, static_cast<IDispatch*>(userId.get()));
    EXPECT_EQ(gate->requests[0].parameters[2].value.raw().pdispVal, static_cast<IDispatch*>(pratica.get()));
    EXPECT_EQ(getProperty(asInterface.get(), u"coderr").toString(), u"50011");
    EXPECT_EQ(getProperty(asInterface.get(), u"DesErr").toString(), u"Pratica inesistente");
    // through the stub's own IDispatch, positional
    const ComPtr<IDispatch> own = queryInterface<IDispatch>(stub.get());
    // The stub's own dispatch uses the full member names with the Interface_ prefix, again without
    // regard to case, and its properties follow the same pattern: CodErr there, Interface_CodErr
    // here.
    EXPECT_EQ(callMethod(own.get(), u"interface_elencoPraticaDebitoria", {u, s, p}).raw().pdispVal,
              static_cast<IDispatch*>(sent.get()));
    EXPECT_EQ(getProperty(own.get(), u"Interface_CodErr").toString(), u"50011");
}

// Two failures in a row: the missing gate sends the call to its error routine, and the missing
// logger makes that routine fail as well. An error raised there isn't trapped a second time, so
// the host gets error 91 as a failed HRESULT.
TEST_F(Stub, AFailingErrorRoutineReachesTheHost) {
    stub->putref_PortaDelegata(nullptr);
    stub->putref_norvelLoggerhandler_LogHandler(nullptr);
    ComPtr<_VortakResponse> reply;
    const HRESULT hr = callModel(reply);
    EXPECT_EQ(raisedBy(hr).number, err::ObjectVariableNotSet);
    EXPECT_FALSE(reply);
}

// A stub that a host makes by itself keeps its own logger: its errors appear in the error form.
TEST(StubOwnLogger, ShowsItsErrorsInTheErrorForm) {
    host::ScriptedServices scripted;
    // Installed before the stub exists, so that the window its logger opens is recorded in shown.
    scripted.install();
    const ComPtr<_InterfaceStub> stub = createObject<_InterfaceStub>(u"QZ_VORTAK.InterfaceStub");
    wrappedString* none = nullptr;
    wrappedLong* noSession = nullptr;
    ComPtr<_VortakResponse> reply;
    // The new stub has no gate, which is enough to cause error 91. The member still returns S_OK,
    // as the error is trapped and displayed.
    ASSERT_EQ(stub->Interface_elencoPraticaDebitoria(&none, &noSession, &none, reply.put()), S_OK);
    EXPECT_FALSE(reply);
    // One error gives exactly one form; the check also protects the access to element 0.
    ASSERT_EQ(scripted.windows().shown.size(), 1u);
    const auto& shown = scripted.windows().shown[0];
    EXPECT_EQ(shown.form.name, u"FrmShowError");
    // Searched for and not compared whole, so other text around the message and its origin line is
    // allowed.
    EXPECT_NE(
        shown.textsAfterLoad.at(u"Text1").find(u"Object variable or With block variable not set\r\nSorgente: "
                                               u"InterfaceStub.QZ_VORTAK.Interface_elencoPraticaDebitoria"),
        std::u16string::npos);
    EXPECT_TRUE(scripted.files().openings.empty()); // no log file under this log type
}

} // namespace
} // namespace qz::test
