// LogLoadHeader: the items of a collection as header lines.

#include "LoggingFixture.h"
#include "qzcom/Collection.h"

namespace lumvek::test {
namespace {

using qz::Variant;

// Tests of writing a collection as header lines, one item a line or one event log entry each. A
// test initialises the handler for a log type, fills header, calls loadHeader() and compares the
// file or the records.
class HeaderTest : public LoggingFixture {
protected:
    // The handler takes the address of an interface pointer, so a local copy is passed and header
    // keeps its own reference. result is deliberately not initialised: the handler must set it to
    // VT_EMPTY itself, on whichever path a test sends it.
    HRESULT loadHeader() {
        _Collection* items = header.get();
        VARIANT result;
        const HRESULT hr = handler->LogLoadHeader(&items, &result);
        EXPECT_EQ(result.vt, VT_EMPTY);
        return hr;
    }
    // GoogleTest builds a new fixture object for each test, so each one starts with an empty
    // collection.
    qz::ComPtr<_Collection> header = qz::createCollection();
};

TEST_F(HeaderTest, ItemsAreWrittenInOrderAsLines) {
    ASSERT_EQ(initialize({.append = true}), S_OK);
    // Three variant types show the conversion to text: the number becomes "272" and the Boolean
    // "True". The key "versione" on the second item does not reach the file.
    qz::collectionAdd(header.get(), Variant::fromString(u"QZ_VORTAK"));
    qz::collectionAdd(header.get(), Variant::fromInt32(272), u"versione");
    qz::collectionAdd(header.get(), Variant::fromBool(true));
    ASSERT_EQ(loadHeader(), S_OK);
    EXPECT_EQ(logFile(), "Init File di Log: " + now + "\r\nQZ_VORTAK\r\n272\r\nTrue\r\n");
}

TEST_F(HeaderTest, EmptyCollectionStillOpensTheFile) {
    ASSERT_EQ(initialize(), S_OK);
    // The file is emptied after initialising so that anything loadHeader writes would show, and
    // the openings are counted from here because initialising has already opened the file.
    scripted.files().addFile(logPath(), "");
    const std::size_t before = scripted.files().openings.size();
    ASSERT_EQ(loadHeader(), S_OK);
    EXPECT_EQ(scripted.files().openings.size(), before + 1);
    EXPECT_EQ(logFile(), "");
}

TEST_F(HeaderTest, EventLogEntriesAreInformation) {
    // Major 6, minor 1, platform 2: a version that uses the event log and does not fall back to a
    // file.
    scripted.systemVersion().info = {6, 1, 0, 2, {}};
    ASSERT_EQ(initialize({.type = 4}), S_OK);
    qz::collectionAdd(header.get(), Variant::fromString(u"uno"));
    qz::collectionAdd(header.get(), Variant::fromString(u"due"));
    ASSERT_EQ(loadHeader(), S_OK);
    const auto& records = scripted.eventLog().records;
    // The first record is the start written by the initialisation, so the items begin at index 1.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].text, u"uno");
    EXPECT_EQ(records[2].text, u"due");
    EXPECT_EQ(records[2].type, qz::host::EventType::Information);
}

TEST_F(HeaderTest, OtherLogTypesWriteNothing) {
    ASSERT_EQ(initialize({.type = 2}), S_OK);
    qz::collectionAdd(header.get(), Variant::fromString(u"uno"));
    ASSERT_EQ(loadHeader(), S_OK);
    EXPECT_TRUE(scripted.windows().shown.empty());
    EXPECT_TRUE(scripted.files().openings.empty());
}

// No collection at all fails only where headers are written, and the log file is opened first.
TEST_F(HeaderTest, MissingCollectionFailsOnlyUnderTheTypesThatWriteHeaders) {
    const struct {
        SHORT type;
        bool fails;
        bool opensFile;
    } cases[] = {{1, true, true}, {4, true, false}, {2, false, false}, {0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        qz::host::ScriptedServices local;
        local.install();
        ASSERT_EQ(initialize({.type = c.type}), S_OK);
        // Both counts are taken after initialising, which itself opens the file under type 1 and
        // records a start under type 4.
        const std::size_t openings = local.files().openings.size();
        const std::size_t records = local.eventLog().records.size();
        // The argument is a valid address that holds a null pointer, as from a caller whose object
        // variable was never set.
        _Collection* none = nullptr;
        const HRESULT hr = handler->LogLoadHeader(&none, nullptr);
        if (c.fails)
            EXPECT_EQ(raisedBy(hr).number, qz::err::ObjectVariableNotSet);
        else
            EXPECT_EQ(hr, S_OK);
        // Type 1 shows one more opening although the call fails, because the file is opened before
        // the collection is used.
        EXPECT_EQ(local.files().openings.size(), openings + (c.opensFile ? 1 : 0));
        EXPECT_EQ(local.eventLog().records.size(), records);
    }
}

TEST_F(HeaderTest, NotInitialisedShowsTheMessageAndWritesNothing) {
    // The environment is configured but LogInitialize is not called. After the message the call
    // goes on by the log type the handler holds, which is still 0 and writes nothing, and it
    // returns S_OK.
    configure({});
    qz::collectionAdd(header.get(), Variant::fromString(u"uno"));
    ASSERT_EQ(loadHeader(), S_OK);
    ASSERT_EQ(scripted.messageBoxes().shown.size(), 1u);
    EXPECT_EQ(scripted.messageBoxes().shown[0].text, u"LOG NON INIZIALIZZATO");
    EXPECT_EQ(scripted.messageBoxes().shown[0].title, u"ERROR");
    EXPECT_TRUE(scripted.files().openings.empty());
}

TEST_F(HeaderTest, MoreThan32767ItemsOverflowTheCounter) {
    ASSERT_EQ(initialize(), S_OK);
    // 32767 is the largest value of a signed 16-bit counter, so this many items still work.
    for (int i = 0; i < 32767; ++i)
        qz::collectionAdd(header.get(), Variant::fromString(u"x"));
    ASSERT_EQ(loadHeader(), S_OK);
    const std::size_t written = logFile().size();
    // Each item takes three bytes, the letter and the line end, so the items add 32767 * 3 = 98301
    // bytes to the first line.
    EXPECT_EQ(written, ("Init File di Log: " + now + "\r\n").size() + 32767u * 3u);

    qz::collectionAdd(header.get(), Variant::fromString(u"x"));
    const Raised e = raisedBy(loadHeader());
    EXPECT_EQ(e.number, qz::err::Overflow);
    EXPECT_EQ(e.source, u"Lumvek");
    // The file has not grown, so the overflow at 32768 items is raised before even the first of
    // them is written.
    EXPECT_EQ(logFile().size(), written);
}

} // namespace
} // namespace lumvek::test
