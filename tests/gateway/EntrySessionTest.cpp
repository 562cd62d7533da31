// The start-up and the calls after it, against the loopback test service: the log file the
// session leaves, a second start-up, and paths joined as they are.

#include "EntryFixture.h"
#include "qztestservice/ServiceProcess.h"

#include <memory>

namespace qz::test {
namespace {

const std::string replyHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reply version=\"1\">";

// Gives each test a loopback service in a temporary folder of its own, which holds the replies,
// the record of requests and the configuration file. The tests never write gateway.xml themselves,
// so the service has to be started before a start-up can read it. The wrapped arguments are filled
// once and shared by the two call helpers.
class EntrySession : public EntryFixture {
protected:
    EntrySession() {
        // The folder has to be there before a test puts a fault file into it, and the service is
        // given its path at the start.
        fs::create_directory(folder.path() / "replies");
        service = std::make_unique<testservice::ServiceProcess>(
            testservice::ServiceOptions{folder.path() / "replies",
                                        folder.path() / "requests.jsonl",
                                        folder.path() / "gateway.xml",
                                        {},
                                        {}});
        userName->put_Value(Bstr(u"mrossi").get());
        password->put_Value(Bstr(u"segreta").get());
        version->put_Value(Bstr(u"27.2").get());
        sessionId->put_Value(42);
        pratica->put_Value(Bstr(u"P-7").get());
    }

    ComPtr<_VortakResponse> autentica(_InterfaceStub* s) {
        // The operation takes the address of each interface pointer, so it gets local copies: if
        // it replaced one, the ComPtr members would still own their objects.
        wrappedString* u = userName.get();
        wrappedString* p = password.get();
        wrappedString* v = version.get();
        ComPtr<_VortakResponse> response;
        // S_OK does not mean that the service accepted the call. A call answered with a fault
        // returns S_OK too, with an empty response and its code in Interface_CodErr.
        EXPECT_EQ(s->Interface_autentica(&u, &p, &v, response.put()), S_OK);
        return response;
    }
    ComPtr<_VortakResponse> elencoPraticaDebitoria(_InterfaceStub* s) {
        wrappedString* u = userName.get();
        wrappedLong* id = sessionId.get();
        wrappedString* p = pratica.get();
        ComPtr<_VortakResponse> response;
        EXPECT_EQ(s->Interface_elencoPraticaDebitoria(&u, &id, &p, response.put()), S_OK);
        return response;
    }
    // One line stands for one request. The file is opened anew for each count, and a file that
    // does not exist counts as 0.
    std::size_t requestsReceived() const {
        std::ifstream in(folder.path() / "requests.jsonl");
        std::size_t lines = 0;
        for (std::string line; std::getline(in, line);)
            ++lines;
        return lines;
    }

    // The framework's report of a call that went through, with its time taken out.
    std::string callReport(const std::string& operation) const {
        // The N is what logWithoutTimes puts in place of the milliseconds, so compare this text
        // with that form of the log and not with logFile.
        return "operation " + operation + ": HTTP 200 from " + service->address() + " in N ms";
    }
    std::string configurationRead(const std::string& path) const { return "configuration read from " + path; }
    // The entry joins folder and name with a backslash on any platform, so the expected path has
    // one even after a folder written with forward slashes.
    std::string configurationPath() const { return folder.path().string() + "\\gateway.xml"; }

    // Declared before the service and so destroyed after it: the process object is gone before the
    // folder it works in.
    TempFolder folder;
    std::unique_ptr<testservice::ServiceProcess> service;
    ComPtr<wrappedString> userName = createObject<wrappedString>(progIdWrappedString);
    ComPtr<wrappedString> password = createObject<wrappedString>(progIdWrappedString);
    ComPtr<wrappedString> version = createObject<wrappedString>(progIdWrappedString);
    ComPtr<wrappedLong> sessionId = createObject<wrappedLong>(progIdWrappedLong);
    ComPtr<wrappedString> pratica = createObject<wrappedString>(progIdWrappedString);
};

TEST_F(EntrySession, AVerboseStartUpLogsTheHeaderTheStartAndEveryCall) {
    addMarker();
    configure(folder.text(), u"gateway.xml");
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);
    const ComPtr<_InterfaceStub> s = stub();
    ASSERT_TRUE(s);
    EXPECT_TRUE(autentica(s.get()));
    EXPECT_TRUE(elencoPraticaDebitoria(s.get()));
    EXPECT_EQ(codErr(s.get()), u"");
    EXPECT_EQ(requestsReceived(), 2u);

    // The configuration is read before the start event is written, so its block comes first, and
    // the calls follow in the order they were made.
    EXPECT_EQ(logWithoutTimes(), startOfLog() + infoBlock("0", configurationRead(configurationPath())) +
                                     startEvent() + infoBlock("0", callReport("autentica")) +
                                     infoBlock("0", callReport("elencoPraticaDebitoria")));
    EXPECT_TRUE(scripted.messageBoxes().shown.empty());
    EXPECT_TRUE(scripted.windows().shown.empty());
    // The password went to autentica as an argument, and no report of the call may repeat it.
    EXPECT_EQ(logFile().find("segreta"), std::string::npos);
}

TEST_F(EntrySession, WithoutTheMarkerOnlyErrorBlocksAreLogged) {
    configure(folder.text(), u"gateway.xml");
    // A file named after the operation makes the service answer with a fault that bears the file's
    // text. The stream is a temporary, closed at the end of the statement, so the text is on disk
    // before the call.
    std::ofstream(folder.path() / "replies" / "elencoPraticaDebitoria.fault") << "Pratica inesistente\n";
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);
    const ComPtr<_InterfaceStub> s = stub();
    EXPECT_TRUE(autentica(s.get()));
    EXPECT_FALSE(elencoPraticaDebitoria(s.get()));
    EXPECT_EQ(codErr(s.get()), u"50011");
    EXPECT_EQ(desErr(s.get()), u"Pratica inesistente");

    // The host gets the service's own fault text, while the log gets the framework's report. The
    // successful autentica leaves nothing at this level.
    EXPECT_EQ(logWithoutTimes(),
              startOfLog() +
                  errorBlock("50011", "operation elencoPraticaDebitoria: the service answered with a "
                                      "fault (HTTP 200 from " +
                                          service->address() + " in N ms)"));
}

TEST_F(EntrySession, ASecondStartUpBeginsTheLogAfreshWithANewGateAndStub) {
    configure(folder.text(), u"gateway.xml");
    ComPtr<_LogEnvironment> environment;
    ComPtr<_LogParam> constants;
    ASSERT_EQ(entry->get_QZ_LogEnv(environment.put()), S_OK);
    ASSERT_EQ(entry->get_QZ_LogPar(constants.put()), S_OK);
    const ComPtr<_LogHandler> firstLogger = logger();
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);
    const ComPtr<_InterfaceStub> first = stub();
    const ComPtr<_PortaDelegata> firstGate = gateOf(first.get());
    ASSERT_TRUE(firstGate);

    // the marker, created between the two start-ups, counts at the second
    addMarker();
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);
    const ComPtr<_InterfaceStub> second = stub();
    ASSERT_TRUE(second);
    // Both stubs are held at once, so the new one cannot have reused the old one's address and
    // comparing the pointers is meaningful.
    EXPECT_NE(second.get(), first.get());
    const ComPtr<_PortaDelegata> secondGate = gateOf(second.get());
    ASSERT_TRUE(secondGate);
    EXPECT_NE(secondGate.get(), firstGate.get());
    EXPECT_EQ(gateOf(first.get()).get(), firstGate.get());
    // A single header shows that the second start-up replaced the file instead of appending to it.
    // The two information blocks show that the marker now counts.
    EXPECT_EQ(logWithoutTimes(),
              startOfLog() + infoBlock("0", configurationRead(configurationPath())) + startEvent());

    // the logging objects stay; the host's old stub keeps working with its old gate
    ComPtr<_LogEnvironment> environmentAfter;
    ComPtr<_LogParam> constantsAfter;
    ASSERT_EQ(entry->get_QZ_LogEnv(environmentAfter.put()), S_OK);
    ASSERT_EQ(entry->get_QZ_LogPar(constantsAfter.put()), S_OK);
    EXPECT_EQ(environmentAfter.get(), environment.get());
    EXPECT_EQ(constantsAfter.get(), constants.get());
    EXPECT_EQ(logger().get(), firstLogger.get());
    EXPECT_TRUE(elencoPraticaDebitoria(first.get()));
    EXPECT_EQ(codErr(first.get()), u"");
    // Neither start-up contacts the service: the one request is the call just made.
    EXPECT_EQ(requestsReceived(), 1u);
    // The old stub reports through the shared logger, so its call appears in the new log at the
    // new level.
    EXPECT_TRUE(logWithoutTimes().ends_with(infoBlock("0", callReport("elencoPraticaDebitoria"))));
}

TEST_F(EntrySession, ASecondStartUpWhoseLogCannotBeWrittenGoesOnWithoutLog) {
    configure(folder.text(), u"gateway.xml");
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);
    ASSERT_EQ(entry->put_PercorsoLOG(Bstr(u"C:\\Missing").get()), S_OK);
    scripted.files().failOpen(u"C:\\Missing\\QZ_VORTAK.Log", err::PathNotFound);
    addMarker(); // in C:\Log: no marker for C:\Missing

    // the logger, initialised by the first start-up, does not try the file again for each event
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);
    // One box for the whole start-up: the events after the failed opening show no further error.
    ASSERT_EQ(scripted.messageBoxes().shown.size(), 1u);
    EXPECT_EQ(utf8(scripted.messageBoxes().shown[0].text).rfind("ERRORE : 76 - ", 0), 0u);
    EXPECT_TRUE(scripted.windows().shown.empty());
    // the host's settings are those the log set-up gave; the logger is still initialised
    EXPECT_EQ(settingsLogType(), 1);
    EXPECT_TRUE(loggerInitialized());
    ComPtr<_LogEnvironment> environment;
    ASSERT_EQ(entry->get_QZ_LogEnv(environment.put()), S_OK);
    Bstr logFolderSet;
    ASSERT_EQ(environment->get_getFileLogPath(logFolderSet.out()), S_OK);
    EXPECT_EQ(logFolderSet.str(), u"C:\\Missing");
    const ComPtr<_InterfaceStub> s = stub();
    ASSERT_TRUE(gateOf(s.get()));
    EXPECT_TRUE(elencoPraticaDebitoria(s.get()));
    EXPECT_EQ(codErr(s.get()), u"");
    std::ofstream(folder.path() / "replies" / "elencoPraticaDebitoria.fault") << "Pratica inesistente\n";
    // The same call went through just before, so the service looks for the fault file when a
    // request arrives and not at its own start.
    EXPECT_FALSE(elencoPraticaDebitoria(s.get()));
    EXPECT_EQ(codErr(s.get()), u"50011");
    EXPECT_EQ(desErr(s.get()), u"Pratica inesistente");
    EXPECT_EQ(logFile(), startOfLog()); // the first start-up's log, untouched
}

// A disk full for a moment while the header is written: the error is shown, and the rest of the
// session is logged as usual.
TEST_F(EntrySession, AHeaderWriteThatFailsOnceSilencesNothingAfterIt) {
    addMarker();
    configure(folder.text(), u"gateway.xml");
    scripted.files().failWrite(logPath, err::DiskFull, 1); // the opening line goes through
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);
    ASSERT_EQ(scripted.messageBoxes().shown.size(), 1u);
    EXPECT_EQ(utf8(scripted.messageBoxes().shown[0].text).rfind("ERRORE : 61 - ", 0), 0u);
    // The type is 1 although information blocks are logged below, so the value the host reads here
    // does not tell how much the logger writes.
    EXPECT_EQ(settingsLogType(), 1);
    EXPECT_TRUE(loggerInitialized());

    EXPECT_TRUE(autentica(stub().get()));
    // The opening line is there but the four header lines are missing: the set-up gives up the
    // header at the failed write, and the later events are written normally.
    EXPECT_EQ(logWithoutTimes(), "Init File di Log: " + now + "\r\n" +
                                     infoBlock("0", configurationRead(configurationPath())) + startEvent() +
                                     infoBlock("0", callReport("autentica")));
}

TEST_F(EntrySession, PathsAreJoinedAsTheyAre) {
    // trailing backslashes give two in a row, in the configuration path and in the log paths
    configure(folder.text() + u"\\", u"gateway.xml", u"C:\\Log\\");
    scripted.files().addFile(u"C:\\Log\\\\Debug.dat");
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);
    ASSERT_EQ(scripted.files().searches.size(), 1u);
    EXPECT_EQ(utf8(scripted.files().searches[0]), "C:\\Log\\\\Debug.dat");
    ASSERT_FALSE(scripted.files().openings.empty());
    EXPECT_EQ(utf8(scripted.files().openings[0].path), "C:\\Log\\\\QZ_VORTAK.Log");
    // logFile would read the path with a single backslash, which is another file to the scripted
    // file system.
    const std::string log = scripted.files().contents(u"C:\\Log\\\\QZ_VORTAK.Log");
    // This is an information block, so finding it also shows that the marker was recognised at the
    // path with two backslashes.
    EXPECT_NE(log.find(configurationRead(folder.path().string() + "\\\\gateway.xml") + "\r\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(elencoPraticaDebitoria(stub().get()));
}

} // namespace
} // namespace qz::test
