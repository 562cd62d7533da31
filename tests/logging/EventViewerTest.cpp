// Log type 4: the application event log, its fall-back to a file, and GetOSVersion.

#include "LoggingFixture.h"

namespace lumvek::test {
namespace {

using Kind = qz::host::ScriptedEventLog::Record::Kind;
using qz::host::EventType;

// Tests of log type 4, where the Windows version and the presence of an event log decide whether
// entries go to the event log or to a file. That choice is made while initialising, so a test sets
// the version first, then initialises, writes, and reads the scripted records or files.
class EventViewerTest : public LoggingFixture {
protected:
    // The record takes major and minor first and the platform fourth, while the parameters put the
    // platform first, in the order the tables below use.
    void version(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor) {
        scripted.systemVersion().info = {major, minor, 0, platformId, {}};
    }
};

TEST_F(EventViewerTest, GetOSVersionTable) {
    struct Case {
        std::uint32_t platformId, major, minor;
        std::u16string_view name;
    };
    // On platform 1 the minor number picks the name, so 7.0 still gives "95". On platform 2 major
    // 4 gives "4.0" whatever the minor number, as 4.7 shows. Two results mean "no name" and must
    // not be mixed up: an empty string for a version of platform 1 or 2 without an entry, and
    // "Versione sconosciuta" for another platform.
    const Case cases[] = {
        {1, 4, 0, u"95"},
        {1, 4, 10, u"98"},
        {1, 4, 90, u""},
        {1, 7, 0, u"95"},
        {2, 3, 51, u"3.51"},
        {2, 4, 0, u"4.0"},
        {2, 4, 7, u"4.0"},
        {2, 5, 0, u"2000"},
        {2, 5, 1, u"WinXP"},
        {2, 5, 2, u""},
        {2, 6, 1, u""},
        {2, 10, 0, u""},
        {0, 5, 1, u"Versione sconosciuta"},
        {3, 5, 0, u"Versione sconosciuta"},
    };
    for (const Case& c : cases) {
        version(c.platformId, c.major, c.minor);
        // A new string for each case, so that a name left from the previous one cannot satisfy the
        // check.
        qz::Bstr name;
        ASSERT_EQ(handler->GetOSVersion(name.out()), S_OK);
        EXPECT_EQ(name, c.name) << c.platformId << " " << c.major << "." << c.minor;
    }
    // GetVersionExA failing leaves the record as prepared: platform 0
    scripted.systemVersion().succeeds = false;
    qz::Bstr name;
    handler->GetOSVersion(name.out());
    EXPECT_EQ(name, u"Versione sconosciuta");
}

TEST_F(EventViewerTest, EventsGoToTheEventLog) {
    // Version 6.1 on platform 2 is one of those that use the event log, as the fall-back table
    // below shows.
    version(2, 6, 1);
    ASSERT_EQ(initialize({.type = 4, .path = u"C:\\Log", .name = u"a.log"}), S_OK);
    qz::Bstr line(u"intestazione");
    handler->LogWriteHederByLine(line.inOut(), nullptr);
    const EventResult r = writeEvent(u"m", u"3", 30);
    EXPECT_TRUE(r.returned);
    ASSERT_EQ(handler->LogDispose(), S_OK);
    ASSERT_EQ(handler->CloseLogFile(), S_OK); // nothing under type 4

    const auto& records = scripted.eventLog().records;
    // Four calls leave a record: the initialisation, the header line, the event and LogDispose.
    // CloseLogFile adds none.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].kind, Kind::Start);
    EXPECT_EQ(records[0].text, u"C:\\Loga.log"); // path and name run together
    EXPECT_EQ(records[1].kind, Kind::Entry);
    EXPECT_EQ(records[1].text, u"intestazione");
    EXPECT_EQ(records[1].type, EventType::Information);
    EXPECT_EQ(records[2].type, EventType::Error);
    // the entry is the block without a final line end
    const std::string expected = errorBlock("3", "m");
    EXPECT_EQ(ansi(records[2].text), expected.substr(0, expected.size() - 2));
    EXPECT_EQ(records[3].kind, Kind::Stop);
    EXPECT_EQ(records[3].text, u"a.log");
    // A path and a name were set, yet with the event log in use they do not lead to a file.
    EXPECT_TRUE(scripted.files().openings.empty());
}

TEST_F(EventViewerTest, FallsBackToAFileWhereThereIsNoEventLog) {
    struct Case {
        std::uint32_t platformId, major, minor;
        bool present;
        bool fallsBack;
    };
    // The versions that fall back are those GetOSVersion names "95", "98" or "Versione
    // sconosciuta". An empty name does not cause it: 4.90 on platform 1 and 5.2 on platform 2 keep
    // the event log. The last row falls back on a version that otherwise would not, because the
    // event log itself is absent.
    const Case cases[] = {
        {1, 4, 0, true, true},  {1, 4, 10, true, true}, {0, 0, 0, true, true},  {1, 4, 90, true, false},
        {2, 5, 2, true, false}, {2, 6, 1, true, false}, {2, 6, 1, false, true}, // a system without an event
                                                                                // log at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.platformId << " " << c.major << "." << c.minor << " " << c.present);
        // Each case gets its own services, so that files and records of one case cannot count in
        // the next.
        qz::host::ScriptedServices local;
        local.install();
        local.application().facts = {u"/opt/qz", u"Lumvek", 1};
        // Set directly, because version() writes to the fixture's scripted services and not to the
        // local ones installed here.
        local.systemVersion().info = {c.major, c.minor, 0, c.platformId, {}};
        local.eventLog().present = c.present;
        ASSERT_EQ(initialize({.type = 4, .path = u"", .name = u""}), S_OK);
        writeEvent(u"m", u"1", 30);
        // With neither path nor name set, the file is the application's path, a backslash and the
        // default name. The backslash is added even though the path itself uses forward slashes.
        const std::u16string fallback = u"/opt/qz\\EventViewer.log";
        EXPECT_EQ(local.files().exists(fallback), c.fallsBack);
        // The destinations exclude each other: a handler that fell back must leave no record in
        // the event log, not even a start.
        EXPECT_EQ(local.eventLog().records.empty(), c.fallsBack);
        if (c.fallsBack) {
            EXPECT_EQ(local.files().contents(fallback),
                      "Init File di Log: " + now + "\r\n" + errorBlock("1", "m"));
            handler->LogWriteEnvFunction(nullptr);
            // The path and name chosen for the fall-back stay inside the handler. The environment
            // still reports type 4 and the two empty settings it was given.
            EXPECT_NE(local.files().contents(fallback).find("Log Type: 4\r\nLog Path: \r\nLog File: \r\n"),
                      std::string::npos);
        }
    }
}

TEST_F(EventViewerTest, FallBackKeepsANameAndPathThatWereSet) {
    version(1, 4, 10);
    // Path and name are filled in separately. Here only the name is missing, so the default name
    // joins the path that was set; in the second call the application's path joins the given name.
    ASSERT_EQ(initialize({.type = 4, .path = u"C:\\Log", .name = u""}), S_OK);
    EXPECT_TRUE(scripted.files().exists(u"C:\\Log\\EventViewer.log"));
    ASSERT_EQ(initialize({.type = 4, .path = u"", .name = u"mio.log"}), S_OK);
    EXPECT_TRUE(scripted.files().exists(u"/opt/qz\\mio.log"));
}

// The log type is the handler's once read: a start that fails still changes where later calls go.
TEST_F(EventViewerTest, InitializeThatCannotStartTheEventLogStillTakesItsType) {
    version(2, 6, 1);
    // This first success creates the log file and marks the handler as initialised, a mark the
    // failed second start below does not take back.
    ASSERT_EQ(initialize(), S_OK); // type 1 first
    scripted.eventLog().failure = qz::RuntimeError(qz::err::DeviceIo, u"qzhost", u"Device I/O error");
    EXPECT_EQ(raisedBy(initialize({.type = 4})).number, qz::err::DeviceIo);
    // With the failure gone, later calls can succeed and so show which destination they use.
    scripted.eventLog().failure.reset();
    const std::string fileBefore = logFile();
    ASSERT_EQ(handler->CloseLogFile(), S_OK);         // nothing under type 4
    EXPECT_TRUE(writeEvent(u"m", u"5", 30).returned); // still initialised from the first time
    // An unchanged file proves that neither CloseLogFile nor the event still went to the
    // destination of type 1.
    EXPECT_EQ(logFile(), fileBefore);
    // The single record is the event's entry: the failed start left none, and nor did
    // CloseLogFile.
    ASSERT_EQ(scripted.eventLog().records.size(), 1u);
    EXPECT_EQ(scripted.eventLog().records[0].kind, Kind::Entry);
}

TEST_F(EventViewerTest, RefusedEntryReachesTheCaller) {
    version(2, 6, 1);
    ASSERT_EQ(initialize({.type = 4}), S_OK);
    // Set after initialising, since the start of the event log would otherwise fail first, as in
    // the test above.
    scripted.eventLog().failure = qz::RuntimeError(qz::err::DeviceIo, u"qzhost", u"Device I/O error");
    EXPECT_EQ(raisedBy(writeEvent(u"m", u"4", 30).hr).number, qz::err::DeviceIo);
    // The last error is taken before the entry is written, so a refused entry does not lose it.
    EXPECT_EQ(lastError().numero, 4);
}

} // namespace
} // namespace lumvek::test
