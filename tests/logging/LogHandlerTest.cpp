// The log handler writing to its log file (log type 1) and its other destinations.

#include "LoggingFixture.h"

namespace lumvek::test {
namespace {

using qz::host::MessageIcon;
using qz::host::OpenMode;

// The tests hand settings to the handler through initialize(), write events, and read the scripted
// files, windows, message boxes and event log. An initialised handler first takes the event as its
// last error, then lets the level decide on the block, writes it to the destination of the log
// type, and at the end shows the form if asked. Many tests check one step of that order by making
// a later one fail.
class LogHandlerTest : public LoggingFixture {};

TEST_F(LogHandlerTest, NewHandlerIsEmptyAndWritesNothing) {
    // Set to the opposite of the expected value, so that a getter which leaves its output
    // untouched fails the test.
    VARIANT_BOOL initialised = VARIANT_TRUE;
    handler->get_isInitialized(&initialised);
    EXPECT_EQ(initialised, VARIANT_FALSE);
    const LastError e = lastError();
    EXPECT_EQ(e.descrizione, u"");
    EXPECT_EQ(e.numero, 0);
    qz::ComPtr<IDispatch> obj;
    EXPECT_EQ(handler->get_ObjErr(obj.put()), S_OK);
    EXPECT_FALSE(obj);
    qz::Bstr name;
    handler->get_getAppInstanceName(name.out());
    EXPECT_EQ(name, u"");

    // A new handler holds log type 0, under which closing and disposing succeed without touching
    // any destination.
    EXPECT_EQ(handler->CloseLogFile(), S_OK);
    EXPECT_EQ(handler->LogDispose(), S_OK);
    EXPECT_TRUE(scripted.files().openings.empty());
    EXPECT_TRUE(scripted.eventLog().records.empty());
}

TEST_F(LogHandlerTest, InitializeAnewThenAnErrorEventByteForByte) {
    // The old content must be gone afterwards, which shows that initialising without append
    // empties an existing file.
    scripted.files().addFile(u"C:\\Log\\a.log", "old content\r\n");
    ASSERT_EQ(initialize(), S_OK);
    EXPECT_EQ(logFile(), "Init File di Log: " + now + "\r\n");

    const EventResult r = writeEvent(u"Disco pieno", u"1234", 30);
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_TRUE(r.returned);
    // The block is spelled out here instead of built with errorBlock(), so that a mistake in that
    // helper cannot hide one in the handler.
    EXPECT_EQ(logFile(), "Init File di Log: " + now + "\r\n" + "Tipo Evento: ERRORE - Data: " + now +
                             "\r\n"
                             "Numero Errore: 1234\r\n"
                             "Descrizione errore: Disco pieno\r\n"
                             "____________________________________________________________\r\n");
    EXPECT_EQ(lastError().descrizione, u"Disco pieno");
    EXPECT_EQ(lastError().numero, 1234);
    // every write opens and closes the file
    ASSERT_EQ(scripted.files().openings.size(), 2u);
    EXPECT_EQ(scripted.files().openings[0].mode, OpenMode::Anew);
    EXPECT_EQ(scripted.files().openings[1].mode, OpenMode::Append);
    EXPECT_EQ(scripted.files().openings[1].source, u"Lumvek");
}

TEST_F(LogHandlerTest, AppendFlagDecidesWhetherInitializeEmptiesTheFile) {
    for (bool append : {false, true}) {
        SCOPED_TRACE(append);
        // Puts the same content back for both values of append, whatever the previous round left.
        scripted.files().addFile(u"C:\\Log\\a.log", "before\r\n");
        ASSERT_EQ(initialize({.append = append}), S_OK);
        const std::string init = "Init File di Log: " + now + "\r\n";
        EXPECT_EQ(logFile(), append ? "before\r\n" + init : init);
        // a second call repeats every step
        ASSERT_EQ(handler->LogInitialize(), S_OK);
        // Without append the second call empties the file again, which leaves one opening line.
        // With append the old content stays and a second line follows the first.
        EXPECT_EQ(logFile(), append ? "before\r\n" + init + init : init);
    }
}

TEST_F(LogHandlerTest, EachErrorTypeHasItsBlock) {
    struct Case {
        SHORT type;
        std::string expected;
    };
    // The default level of the fixture has to let type 10 through, which among the levels tested
    // below only level 3 does. With a lower default the INFO case would find no block.
    ASSERT_EQ(initialize(), S_OK);
    // Types 30 and 40 differ only in their title and share the error labels. Warnings and
    // information have labels of their own.
    const Case cases[] = {
        {30, block("ERRORE", "Numero Errore: ", "Descrizione errore: ", "5", "m")},
        {40, block("ERRORE FATALE", "Numero Errore: ", "Descrizione errore: ", "5", "m")},
        {20, block("WARNING", "Numero Warning: ", "Descrizione Warning: ", "5", "m")},
        {10, block("INFO", "Numero Info: ", "Descrizione Info: ", "5", "m")},
    };
    for (const Case& c : cases) {
        // Each case compares just what its own event added, since the file keeps growing through
        // the loop.
        const std::string before = logFile();
        ASSERT_TRUE(writeEvent(u"m", u"5", c.type).returned);
        EXPECT_EQ(logFile().substr(before.size()), c.expected) << c.type;
    }
}

TEST_F(LogHandlerTest, LevelFilterByErrorType) {
    // rows: log level; columns: error types 10, 20, 30, 40 and 15 (no block under any level)
    struct Row {
        SHORT level;
        bool written[5];
    };
    const SHORT errorTypes[] = {10, 20, 30, 40, 15};
    // Level 1 writes types 30 and 40, level 2 adds 20 and level 3 adds 10. Levels are matched
    // exactly: 4 does not mean "more than 3" but writes nothing, just like 0 and -1.
    const Row rows[] = {
        {0, {false, false, false, false, false}}, {1, {false, false, true, true, false}},
        {2, {false, true, true, true, false}},    {3, {true, true, true, true, false}},
        {4, {false, false, false, false, false}}, {-1, {false, false, false, false, false}},
    };
    for (const Row& row : rows) {
        // The level is read while initialising, so each row has to initialise again. This also
        // empties the file.
        ASSERT_EQ(initialize({.level = row.level}), S_OK);
        for (int i = 0; i < 5; ++i) {
            const std::string before = logFile();
            const EventResult r = writeEvent(u"evento", u"77", errorTypes[i]);
            // True means that an initialised handler took the event, not that a block was written:
            // it is returned for filtered events as well.
            EXPECT_TRUE(r.returned);
            EXPECT_EQ(logFile() != before, row.written[i])
                << "level " << row.level << " type " << errorTypes[i];
            // the last error is taken whether or not the block is written
            EXPECT_EQ(lastError().descrizione, u"evento");
            EXPECT_EQ(lastError().numero, 77);
            VARIANT_BOOL cleared;
            // Without this the next event's checks on the last error could pass on values left
            // from this one, since the text and the code are the same each time.
            handler->clearLastError(&cleared);
        }
    }
}

TEST_F(LogHandlerTest, ErrorcodeIsReadByItsNumericPrefix) {
    struct Case {
        std::u16string_view code;
        LONG numero;
    };
    // The leading number counts and the rest is ignored: "12ab" gives 12, and "INFO" gives 0.
    // Halves round to the even neighbour, so 2.5 becomes 2 while 3.5 becomes 4. "&H10" is read as
    // hexadecimal, 16. The lowest LONG is written as -2147483647 - 1 because the literal
    // 2147483648 does not fit into a 32-bit int.
    const Case cases[] = {
        {u"1234", 1234},
        {u"12ab", 12},
        {u"INFO", 0},
        {u"  7", 7},
        {u"-3", -3},
        {u"2.5", 2},
        {u"3.5", 4},
        {u"&H10", 16},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"1e-400", 0}, // too small for a double: zero, not infinity
        {u"-1e-400", 0},
    };
    ASSERT_EQ(initialize(), S_OK);
    for (const Case& c : cases) {
        const EventResult r = writeEvent(u"msg", c.code, 30);
        EXPECT_EQ(r.hr, S_OK);
        EXPECT_EQ(lastError().numero, c.numero) << ansi(c.code);
        EXPECT_EQ(r.errorcodeAfter, c.code); // written as given
    }
    // The block keeps the code as the caller wrote it. Only the number in the last error is
    // reduced to 12.
    EXPECT_NE(logFile().find("Numero Errore: 12ab\r\n"), std::string::npos);
}

TEST_F(LogHandlerTest, ErrorcodeOutside32BitsFailsWithOverflowAfterTakingTheMessage) {
    ASSERT_EQ(initialize(), S_OK);
    const std::string before = logFile();
    // 2147483648 and -2147483649 lie one step outside the range of a LONG on either side; 1e400 is
    // too large even for a double.
    for (std::u16string_view code : {u"99999999999", u"2147483648", u"-2147483649", u"1e400", u"-1e400"}) {
        const EventResult r = writeEvent(u"troppo", code, 30);
        EXPECT_EQ(r.hr, qz::hresultOf(qz::err::Overflow)) << ansi(code);
        const Raised e = raisedBy(r.hr);
        EXPECT_EQ(e.number, qz::err::Overflow);
        EXPECT_EQ(e.source, u"Lumvek");
        // The message is stored before the code is converted, so it is the new one although the
        // call fails.
        EXPECT_EQ(lastError().descrizione, u"troppo");
    }
    // The conversion comes before the writing, so an event with such a code leaves nothing in the
    // file.
    EXPECT_EQ(logFile(), before);
}

TEST_F(LogHandlerTest, EmptyErrorcodeBecomesNotAvailable) {
    ASSERT_EQ(initialize(), S_OK);
    const EventResult r = writeEvent(u"senza numero", u"", 20);
    EXPECT_TRUE(r.returned);
    // The code is passed by reference, and the replacement reaches the caller's own string as well
    // as the file.
    EXPECT_EQ(r.errorcodeAfter, u"N/A");
    EXPECT_EQ(lastError().numero, 0);
    EXPECT_NE(logFile().find("Numero Warning: N/A\r\n"), std::string::npos);
}

TEST_F(LogHandlerTest, FileIsWrittenInTheAnsiCodePage) {
    ASSERT_EQ(initialize(), S_OK);
    writeEvent(u"Attivit\u00e0 \u20ac \u4e2d", u"1", 30);
    // In Windows-1252 the accented letter is the byte E0 and the euro sign 80. The Chinese
    // character has no place in that code page and becomes a question mark.
    EXPECT_NE(logFile().find("Descrizione errore: Attivit\xE0 \x80 ?\r\n"), std::string::npos);
}

TEST_F(LogHandlerTest, MessageWithLineBreaksIsWrittenUnchanged) {
    ASSERT_EQ(initialize(), S_OK);
    writeEvent(u"riga uno\r\nriga due", u"1", 30);
    // Line breaks are not escaped, so a block can have more than its usual lines. A reader of the
    // file cannot find the end of a message by counting them. The underscores follow directly
    // after the message.
    EXPECT_NE(logFile().find("Descrizione errore: riga uno\r\nriga due\r\n___"), std::string::npos);
}

TEST_F(LogHandlerTest, DestinationsByLogType) {
    struct Case {
        SHORT type;
        bool show;
        bool file;
        bool form;
        bool eventLog;
    };
    // The columns after type and show are file, form and event log. show adds the form to types 1
    // and 4. Type 2 shows the form anyway, and show does not bring it up twice. The types without
    // a destination ignore show.
    const Case cases[] = {
        {1, false, true, false, false}, {1, true, true, true, false},   {2, false, false, true, false},
        {2, true, false, true, false},  {4, false, false, false, true}, {4, true, false, true, true},
        {0, true, false, false, false}, {3, true, false, false, false}, {5, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " show " << c.show);
        // New services for each row, so that the counts below start from zero. Type 4 relies on
        // their default version being one that uses the event log.
        qz::host::ScriptedServices local;
        local.install();
        ASSERT_EQ(initialize({.type = c.type}), S_OK);
        // Type 1 already opens the file while initialising, so a write is recognised by an opening
        // beyond this count.
        const std::size_t openingsAfterInit = local.files().openings.size();
        EXPECT_EQ(openingsAfterInit, c.type == 1 ? 1u : 0u);
        const EventResult r = writeEvent(u"m", u"9", 30, c.show);
        EXPECT_TRUE(r.returned);
        EXPECT_EQ(local.files().openings.size() > openingsAfterInit, c.file);
        EXPECT_EQ(local.windows().shown.size(), c.form ? 1u : 0u);
        // Under type 4 the start has left a record already, so having records is not enough: the
        // last one must be an entry.
        const bool entry =
            !local.eventLog().records.empty() &&
            local.eventLog().records.back().kind == qz::host::ScriptedEventLog::Record::Kind::Entry;
        EXPECT_EQ(entry, c.eventLog);
    }
}

TEST_F(LogHandlerTest, BlockIsOnDiskBeforeTheFormAppears) {
    ASSERT_EQ(initialize(), S_OK);
    // A form that cannot be shown makes the order visible: what is in the file after the failure
    // was written before the form.
    scripted.windows().failure = qz::RuntimeError(70, u"qzhost", u"Permission denied");
    const EventResult r = writeEvent(u"m", u"1", 30, true);
    EXPECT_EQ(raisedBy(r.hr).number, 70); // the form's failure reaches the caller
    EXPECT_NE(logFile().find(errorBlock("1", "m")), std::string::npos);
    EXPECT_EQ(lastError().numero, 1);
}

TEST_F(LogHandlerTest, CloseLogFileAndLogDisposeWriteTheirLinesAndKeepTheHandlerGoing) {
    ASSERT_EQ(initialize(), S_OK);
    ASSERT_EQ(handler->CloseLogFile(), S_OK);
    ASSERT_TRUE(writeEvent(u"dopo", u"2", 30).returned);
    ASSERT_EQ(handler->LogDispose(), S_OK);
    // The event between the two calls is written as usual, so CloseLogFile adds its line without
    // ending the log. LogDispose adds a line of 61 underscores and the closing line, and the
    // handler still counts as initialised.
    EXPECT_EQ(logFile(), "Init File di Log: " + now + "\r\n" + "Close File Log... " + now + "\r\n" +
                             errorBlock("2", "dopo") + std::string(61, '_') + "\r\n" +
                             "Sessione Terminata - Data di sistema :" + now + "\r\n");
    VARIANT_BOOL initialised = VARIANT_FALSE;
    handler->get_isInitialized(&initialised);
    EXPECT_EQ(initialised, VARIANT_TRUE);
}

TEST_F(LogHandlerTest, ClearLastErrorEmptiesErrorAndObject) {
    ASSERT_EQ(initialize(), S_OK);
    writeEvent(u"uno", u"11", 30);
    // The object only has to be something with IDispatch; that it is a LogParam plays no part.
    auto someObject = createLogParam();
    IDispatch* obj = someObject.get();
    ASSERT_EQ(handler->putref_ObjErr(&obj), S_OK);
    qz::ComPtr<IDispatch> held;
    handler->get_ObjErr(held.put());
    // Compares the identity of the objects, since two interface pointers to one COM object need
    // not be equal.
    EXPECT_TRUE(qz::sameObject(held.get(), someObject.get()));

    VARIANT_BOOL result = VARIANT_TRUE;
    ASSERT_EQ(handler->clearLastError(&result), S_OK);
    // False is the normal result of clearLastError, also when it succeeds, so a caller must not
    // read it as a failure. The variable starts as True to prove that it is set.
    EXPECT_EQ(result, VARIANT_FALSE);
    EXPECT_EQ(lastError().descrizione, u"");
    EXPECT_EQ(lastError().numero, 0);
    handler->get_ObjErr(held.put());
    EXPECT_FALSE(held);

    writeEvent(u"due", u"22", 30);
    // Clearing is not final: the next event fills the last error again.
    EXPECT_EQ(lastError().descrizione, u"due");
    EXPECT_EQ(lastError().numero, 22);
}

TEST_F(LogHandlerTest, NamesHeldForCallers) {
    qz::Bstr instance(u"istanza"), window(u"finestra");
    // The two names can be set and read without an environment or a LogInitialize.
    ASSERT_EQ(handler->put_setAppInstanceName(instance.inOut()), S_OK);
    ASSERT_EQ(handler->put_setAppWindowName(window.inOut()), S_OK);
    qz::Bstr a, b;
    handler->get_getAppInstanceName(a.out());
    handler->get_getAppWindowName(b.out());
    EXPECT_EQ(a, u"istanza");
    EXPECT_EQ(b, u"finestra");
}

TEST_F(LogHandlerTest, SettingsChangedAfterInitializeCountOnlyAfterTheNextOne) {
    ASSERT_EQ(initialize(), S_OK);
    BSTR other = qz::allocBstr(u"b.log");
    env->put_setFileLog(&other);
    // The string is freed right after the call although "b.log" is used later, so the environment
    // has to keep a copy of its own.
    SysFreeString(other);
    writeEvent(u"m", u"1", 30);
    // The handler works with the settings it took while initialising, so this event still goes to
    // a.log, and b.log does not exist until the next LogInitialize.
    EXPECT_NE(logFile().find("Numero Errore: 1"), std::string::npos);
    EXPECT_FALSE(scripted.files().exists(u"C:\\Log\\b.log"));
    ASSERT_EQ(handler->LogInitialize(), S_OK);
    EXPECT_TRUE(scripted.files().exists(u"C:\\Log\\b.log"));
}

TEST_F(LogHandlerTest, LogTypesWithoutAFileOpenNothingAtInitialize) {
    // The element type is spelled out because a braced list of plain numbers would make type an
    // int, which does not convert to the SHORT setting without narrowing.
    for (SHORT type : {SHORT{0}, SHORT{3}, SHORT{-7}}) {
        ASSERT_EQ(initialize({.type = type}), S_OK);
        VARIANT_BOOL initialised = VARIANT_FALSE;
        handler->get_isInitialized(&initialised);
        // A type without a destination is no error: the handler counts as initialised and accepts
        // events, but nothing comes of them.
        EXPECT_EQ(initialised, VARIANT_TRUE);
        EXPECT_TRUE(writeEvent(u"m", u"1", 30).returned);
    }
    EXPECT_TRUE(scripted.files().openings.empty());
    EXPECT_TRUE(scripted.windows().shown.empty());
    EXPECT_TRUE(scripted.eventLog().records.empty());
}

// --- Headers and settings lines ---

TEST_F(LogHandlerTest, WriteEnvFunctionReportsTheEnvironmentAsItIsNow) {
    ASSERT_EQ(initialize({.level = 2, .append = true}), S_OK);
    // The change is made behind the handler's back. The report reads the environment directly and
    // says type 7, while the lines still reach the file because the handler goes on with type 1,
    // taken earlier.
    SHORT changed = 7;
    env->put_setLogtype(&changed);
    VARIANT result;
    ASSERT_EQ(handler->LogWriteEnvFunction(&result), S_OK);
    EXPECT_EQ(result.vt, VT_EMPTY);
    EXPECT_EQ(logFile(), "Init File di Log: " + now + "\r\n" +
                             "Log Level: 2\r\nLog Type: 7\r\nLog Path: C:\\Log\r\nLog File: a.log\r\n"
                             "Log File in Append: True\r\n");
}

TEST_F(LogHandlerTest, WriteHeaderByLineOnFileAndNotInitialised) {
    qz::Bstr line(u"QZ_VORTAK 27.2");
    VARIANT result;
    // not initialised: the message, then on by the log type held (0: nothing)
    ASSERT_EQ(handler->LogWriteHederByLine(line.inOut(), &result), S_OK);
    ASSERT_EQ(scripted.messageBoxes().shown.size(), 1u);
    const auto& box = scripted.messageBoxes().shown[0];
    EXPECT_EQ(box.text, u"LOG NON INIZIALIZZATO");
    EXPECT_EQ(box.title, u"ERROR");
    EXPECT_EQ(box.icon, MessageIcon::Critical);
    EXPECT_EQ(box.buttons, qz::host::MessageButtons::Ok);
    EXPECT_TRUE(scripted.files().openings.empty());

    ASSERT_EQ(initialize(), S_OK);
    ASSERT_EQ(handler->LogWriteHederByLine(line.inOut(), &result), S_OK);
    EXPECT_EQ(result.vt, VT_EMPTY);
    EXPECT_EQ(logFile(), "Init File di Log: " + now + "\r\nQZ_VORTAK 27.2\r\n");
    // Still the one message from before, so an initialised handler writes the line without showing
    // another.
    EXPECT_EQ(scripted.messageBoxes().shown.size(), 1u);
}

// --- Not initialised, and failures ---

TEST_F(LogHandlerTest, UninitialisedWriteEventRecordsTheLastErrorAndWritesNothing) {
    // Gives the handler an environment but does not initialise it. An event then fills the last
    // error and returns False with S_OK; no file, form or message results, even with show set.
    configure({});
    const EventResult r = writeEvent(u"gateway non raggiungibile", u"50011", 30, true);
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_FALSE(r.returned);
    EXPECT_EQ(lastError().descrizione, u"gateway non raggiungibile");
    EXPECT_EQ(lastError().numero, 50011);
    EXPECT_TRUE(scripted.files().openings.empty());
    EXPECT_TRUE(scripted.windows().shown.empty());
    // Unlike the header methods, WriteEvent does not show the message about the missing
    // initialisation. The False it returns is what tells the caller.
    EXPECT_TRUE(scripted.messageBoxes().shown.empty());

    // Whatever the error code, it raises nothing: an out-of-range number takes the message and
    // leaves the number, as an initialised handler does before it raises.
    for (std::u16string_view code : {u"99999999999", u"-2147483649", u"1e400", u"-1e400"}) {
        const EventResult overflow = writeEvent(u"grande", code, 30);
        EXPECT_EQ(overflow.hr, S_OK) << ansi(code);
        EXPECT_FALSE(overflow.returned);
        EXPECT_EQ(lastError().descrizione, u"grande");
        // The number is still the one from the first event above, while the message is new. The
        // two fields can therefore come from different events.
        EXPECT_EQ(lastError().numero, 50011);
    }
    EXPECT_EQ(writeEvent(u"minimo", u"1e-400", 30).hr, S_OK);
    // A code too small for a double counts as zero, not as out of range, so here the old number is
    // replaced.
    EXPECT_EQ(lastError().numero, 0);
}

TEST_F(LogHandlerTest, InitializeWithoutEnvironmentFails) {
    const HRESULT hr = handler->LogInitialize();
    const Raised e = raisedBy(hr);
    // The missing environment is reported as an unset object variable, and the handler stays
    // uninitialised.
    EXPECT_EQ(e.number, qz::err::ObjectVariableNotSet);
    EXPECT_EQ(e.source, u"Lumvek");
    VARIANT_BOOL initialised = VARIANT_TRUE;
    handler->get_isInitialized(&initialised);
    EXPECT_EQ(initialised, VARIANT_FALSE);
}

TEST_F(LogHandlerTest, InitializeThatCannotOpenTheFileTakesTheSettingsButStaysUninitialised) {
    // The failure has to be prepared first, because LogInitialize itself opens the file.
    scripted.files().failOpen(u"C:\\Missing\\a.log", qz::err::PathNotFound);
    const HRESULT hr = initialize({.path = u"C:\\Missing"});
    EXPECT_EQ(raisedBy(hr).number, qz::err::PathNotFound);
    VARIANT_BOOL initialised = VARIANT_TRUE;
    handler->get_isInitialized(&initialised);
    EXPECT_EQ(initialised, VARIANT_FALSE);
    // the settings were taken: CloseLogFile acts on type 1 and that path
    EXPECT_EQ(raisedBy(handler->CloseLogFile()).number, qz::err::PathNotFound);
    // CloseLogFile tried the same path again, which it could not know had the failed start
    // discarded its settings. Failed attempts are recorded among the openings too.
    EXPECT_EQ(scripted.files().openings.back().path, u"C:\\Missing\\a.log");
}

TEST_F(LogHandlerTest, FailedWriteKeepsTheLastErrorItTook) {
    ASSERT_EQ(initialize(), S_OK);
    // Set after initialising, so that the opening for the event is the one that fails.
    scripted.files().failOpen(logPath(), qz::err::DiskFull);
    const EventResult r = writeEvent(u"non scritto", u"8", 30);
    EXPECT_EQ(raisedBy(r.hr).number, qz::err::DiskFull);
    // Message and number are stored before the file is opened, so a caller can still read the
    // event that could not be written.
    EXPECT_EQ(lastError().descrizione, u"non scritto");
    EXPECT_EQ(lastError().numero, 8);
}

TEST_F(LogHandlerTest, WriteEnvFunctionOnANeverInitialisedHandler) {
    // no environment: the file named by a lone backslash is opened first
    scripted.files().failOpen(u"\\", qz::err::PathFileAccess);
    // With path and name both empty, joining them leaves just the separator. The error is the one
    // from opening that file and not the one for an unset object, which shows that the file is
    // opened before the environment is read.
    EXPECT_EQ(raisedBy(handler->LogWriteEnvFunction(nullptr)).number, qz::err::PathFileAccess);
    EXPECT_EQ(scripted.files().openings.at(0).path, u"\\");
}

} // namespace
} // namespace lumvek::test
