// The log set-up on the real file system (the rest of the host scripted): the default log folder
// that is not there, and a folder that bears the marker's name.

#include "EntryFixture.h"

namespace qz::test {
namespace {

// The scripted services with the real files of this system in place of the scripted ones.
class RealFiles final : public host::Services {
public:
    explicit RealFiles(host::ScriptedServices& scripted)
        : scripted_(scripted)
        , previous_(host::installServices(this)) {}
    ~RealFiles() override { host::installServices(previous_); }
    RealFiles(const RealFiles&) = delete;
    RealFiles& operator=(const RealFiles&) = delete;

    host::Application& application() override { return scripted_.application(); }
    host::Clock& clock() override { return scripted_.clock(); }
    host::FileSystem& files() override { return host::realServices().files(); }
    host::MessageBoxes& messageBoxes() override { return scripted_.messageBoxes(); }
    host::WindowHost& windows() override { return scripted_.windows(); }
    host::Clipboard& clipboard() override { return scripted_.clipboard(); }
    host::EventLog& eventLog() override { return scripted_.eventLog(); }
    host::SystemVersion& systemVersion() override { return scripted_.systemVersion(); }

private:
    host::ScriptedServices& scripted_;
    host::Services* previous_;
};

class EntryOnDisk : public EntryFixture {
protected:
    EntryOnDisk() {
        // the library's folder is a real one, and the entry is made with it
        scripted.application().facts.folder = library.text();
        entry = createObject<_C_QZ_VORTAK>(u"QZ_VORTAK.C_QZ_VORTAK");
        configuration.write(
            "gateway.xml",
            "<gateway version=\"1\"><address>http://127.0.0.1:9/tessaro</address></gateway>\n");
        EXPECT_EQ(entry->put_PercorsoXML(Bstr(configuration.text()).get()), S_OK);
        EXPECT_EQ(entry->put_NomeFileXML(Bstr(u"gateway.xml").get()), S_OK);
    }

    TempFolder library;
    TempFolder configuration;
    RealFiles realFiles{scripted};
};

TEST_F(EntryOnDisk, AMissingDefaultLogFolderIsReportedAndNotCreated) {
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);
    ASSERT_EQ(scripted.messageBoxes().shown.size(), 1u);
    const std::string logFile = (library.path() / "LOG" / "QZ_VORTAK.Log").string();
    expectBox(scripted.messageBoxes().shown[0], fromUtf8("ERRORE : 76 - Path not found: '" + logFile + "'"),
              u"QZ_VORTAK", host::MessageIcon::None);
    EXPECT_FALSE(fs::exists(library.path() / "LOG"));
    // the logger stays as the failed LogInitialize left it, not initialised; the settings are
    // those the log set-up gave
    EXPECT_FALSE(loggerInitialized());
    EXPECT_EQ(settingsLogType(), 1);

    // the start-up went on: the stub has its gate
    const ComPtr<_InterfaceStub> s = stub();
    ASSERT_TRUE(s);
    EXPECT_TRUE(gateOf(s.get()));
    EXPECT_TRUE(scripted.windows().shown.empty());

    // the logger writes nowhere, yet a failed call is still reported (nothing listens on the port)
    const ComPtr<wrappedString> text = createObject<wrappedString>(progIdWrappedString);
    const ComPtr<wrappedLong> number = createObject<wrappedLong>(progIdWrappedLong);
    wrappedString* t = text.get();
    wrappedLong* n = number.get();
    ComPtr<_VortakResponse> reply;
    ASSERT_EQ(s->Interface_elencoPraticaDebitoria(&t, &n, &t, reply.put()), S_OK);
    EXPECT_FALSE(reply);
    EXPECT_EQ(codErr(s.get()), u"50005");
    EXPECT_FALSE(desErr(s.get()).empty());
    EXPECT_FALSE(fs::exists(library.path() / "LOG"));
}

TEST_F(EntryOnDisk, WithoutLogFolderAMissingConfigurationIsStillReported) {
    fs::remove(configuration.path() / "gateway.xml");
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);
    ASSERT_EQ(scripted.messageBoxes().shown.size(), 2u);
    EXPECT_EQ(utf8(scripted.messageBoxes().shown[0].title), "QZ_VORTAK");
    EXPECT_EQ(utf8(scripted.messageBoxes().shown[1].title), "FILE CONFIGURAZIONE QZ NON TROVATO");
    EXPECT_TRUE(scripted.windows().shown.empty());
    EXPECT_FALSE(gateOf(stub().get()));
}

TEST_F(EntryOnDisk, AFolderNamedDebugDatIsNoMarker) {
    fs::create_directories(library.path() / "LOG" / "Debug.dat");
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);
    EXPECT_TRUE(scripted.messageBoxes().shown.empty());
    const std::string log = testsupport::readFile(library.path() / "LOG" / "QZ_VORTAK.Log");
    EXPECT_EQ(log, startOfLog()); // the error level: no information event

    // an ordinary file of that name is the marker
    fs::remove(library.path() / "LOG" / "Debug.dat");
    std::ofstream(library.path() / "LOG" / "Debug.dat").close();
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);
    const std::string verbose = testsupport::readFile(library.path() / "LOG" / "QZ_VORTAK.Log");
    EXPECT_TRUE(verbose.ends_with(startEvent())) << verbose;
}

} // namespace
} // namespace qz::test
