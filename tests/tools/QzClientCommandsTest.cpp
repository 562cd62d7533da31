// qzclient as a command: what list and code128 print, how a reply is written, how the command
// line's arguments become the host's objects, and the exit status of each outcome.

#include "CatalogueTable.h"
#include "QzClientSession.h"
#include "support/Files.h"
#include "support/ScopedEnv.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace qz::test {
namespace {

// The line ends are dropped and a final one adds no empty entry, so "a\nb\n" gives two entries.
// The count checked in the list test relies on that.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> list;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        list.push_back(line);
    return list;
}

// Every stub member, with the declared names and types of the operation table.
TEST(QzClientList, ShowsEveryStubMemberWithItsDeclaredParameters) {
    const QzClientRun run = runQzClient({"list"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> listed = lines(run.out);
    // With N catalogue rows the output is N + 5 lines: four properties, LogError and one line per
    // row. The exact count catches a line printed twice or one too many, which the searches below
    // would pass over.
    ASSERT_EQ(listed.size(), 4 + catalogueRows().size() + 1);
    // The properties must come first and in this order, with [set, get] and [get, set] spelled as
    // here. The methods after them may stand in any order, since they are only searched for.
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 4),
              (std::vector<std::string>{"Interface_CodErr [get]: BSTR", "Interface_DesErr [get]: BSTR",
                                        "PortaDelegata [set, get]: _PortaDelegata",
                                        "norvelLoggerhandler_LogHandler [get, set]: _LogHandler"}));
    EXPECT_NE(
        std::find(listed.begin(), listed.end(), "LogError(ProcName: BSTR, ParName: BSTR, ParValue: BSTR)"),
        listed.end());
    for (const CatalogueRow& row : catalogueRows()) {
        std::string line = "Interface_" + row.member + "(";
        // The line ends with "(" only before the first parameter, so the separator is left out
        // just there: "(a: T", then ", b: U". A row without parameters gives "()".
        for (const CatalogueParameter& p : row.parameters)
            line += (line.ends_with("(") ? "" : ", ") + p.name + ": " + p.interfaceName();
        line += "): _" + row.replyClass;
        EXPECT_NE(std::find(listed.begin(), listed.end(), line), listed.end()) << line;
    }
}

TEST(QzClientCode128, PrintsTheCharacterCodesOfTheEncodedText) {
    // The last code but one is the Code 128 check character, counted in set B from 104. For "12"
    // that is 104 + 1*17 + 2*18 = 157, 157 mod 103 = 54, and 54 + 32 = 86. In "a'b" the quote is
    // printed twice but counted once: 104 + 65 + 2*7 + 3*66 = 381, which leaves 72 and gives 104.
    const struct {
        const char* text;
        const char* codes;
    } cases[] = {
        {"12", "209 49 50 86 211"},
        {"AB12345CD", "209 65 66 49 50 51 52 53 67 68 90 211"},
        {"a'b", "209 97 39 39 98 104 211"},
        {"", ""},
        {"\xC3\xA9", ""}, // a character the encoder does not take
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QzClientRun run = runQzClient({"code128", c.text});
        // Text the encoder does not take still ends with status 0 and an empty line, just as empty
        // text does, so a caller can tell it only by the missing codes.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, std::string(c.codes) + "\n");
    }
}

TEST(QzClientUsage, AWrongCommandLineExitsWithTwoAndCallsNothing) {
    // The cases go from the options through the command and the member to the argument: a missing
    // value, a word too many, an unknown name, an empty name before "=", a path that goes too
    // deep. LogError takes plain BSTR parameters, so a path into ProcName has nothing to name.
    const std::vector<std::vector<std::string>> cases{
        {},
        {"frobnicate"},
        {"--bogus", "list"},
        {"--config"},
        {"list", "extra"},
        {"--log-dir", "/tmp", "list"},
        {"code128"},
        {"code128", "a", "b"},
        {"call"},
        {"call", "nessunMembro"},
        {"call", "PortaDelegata"}, // a property, not a method
        {"call", "fine", "userName"},
        {"call", "fine", "=x"},
        {"call", "fine", "nessuno=1"},
        {"call", "fine", "userName.a.b=1"},
        {"call", "aggiornaVisitaAtleta", "Visita.nessuna=1"},
        {"call", "LogError", "ProcName.x=1"},
    };
    for (const std::vector<std::string>& words : cases) {
        std::string text;
        for (const std::string& w : words)
            text += w + " ";
        SCOPED_TRACE(text);
        const QzClientRun run = runQzClient(words);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("qzclient: ")) << run.err;
        // Status 2 alone would not show when the command line was refused. A "qzhost:" line on
        // standard error would mean that the library had already been started by then.
        EXPECT_EQ(run.err.find("qzhost:"), std::string::npos) << "the library was started: " << run.err;
    }
    const QzClientRun help = runQzClient({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: qzclient")) << help.out;
    const QzClientRun version = runQzClient({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "qzclient 27.2\n");
}

using QzClientCall = QzClientSession;

TEST_F(QzClientCall, WritesEveryPropertyAndElementOfTheReply) {
    // The file is named after the operation, which is how the service finds it. ErrorDescr is left
    // out on purpose: a property missing from the reply prints as Nothing, while ErrorCode, sent
    // as a null, prints as null. The carriage return is written as a character reference because
    // an XML parser turns a literal CR LF into a single LF.
    reply("elencoVociTabella.xml",
          replyEnvelope(
              "<object type=\"QZ_VORTAK.VortakResponse\">"
              "<property name=\"ErrorCode\" type=\"Tessaro.wrappedLong\"><null/></property>"
              "<property name=\"Result\" type=\"Variant\"><array>"
              "<object type=\"QZ_VORTAK.Tabella\">"
              "<property name=\"codice\" type=\"Tessaro.wrappedString\"><string>01</string></property>"
              "<property name=\"descrizione\" type=\"Tessaro.wrappedString\"><string>Calcio \"a 5\"&#13;\n"
              "fine</string></property></object>"
              "<long>-7</long><double>2.5</double><null/><empty/><string></string>"
              "<array><long>1</long></array>"
              "<object type=\"QZ_VORTAK.StreamDebitoInformativo\">"
              "<property name=\"file\" type=\"Variant\"><bytes>AAEC/w==</bytes></property></object>"
              "</array></property></object>"));
    const QzClientRun run = qzclient({"call", "elencoVociTabella"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Each level is indented by two more spaces, and array(8) counts the null and empty elements
    // too. Quotes and line breaks inside a string are escaped, so one value stays on one line.
    EXPECT_EQ(run.out, "CodErr: \"\"\n"
                       "DesErr: \"\"\n"
                       "Reply: VortakResponse\n"
                       "  ErrorCode: null\n"
                       "  ErrorDescr: Nothing\n"
                       "  Result: array(8)\n"
                       "    [0]: Tabella\n"
                       "      codice: \"01\"\n"
                       "      descrizione: \"Calcio \\\"a 5\\\"\\r\\nfine\"\n"
                       "    [1]: -7\n"
                       "    [2]: 2.5\n"
                       "    [3]: Null\n"
                       "    [4]: Empty\n"
                       "    [5]: \"\"\n"
                       "    [6]: array(1)\n"
                       "      [0]: 1\n"
                       "    [7]: StreamDebitoInformativo\n"
                       "      file: bytes(4) 00 01 02 ff\n");
}

// An argument given the value null is a wrapper holding null; one not given is an empty
// reference. The gate's request trace tells the two apart.
TEST_F(QzClientCall, NullMakesANullWrapperAndAMissingArgumentIsAnEmptyReference) {
    std::string config = testsupport::readFile(configuration);
    // The 10 is the length of "</gateway>", which is put back after the new element. The trace
    // file has a relative name and is read below from the folder of traced.xml, although qzclient
    // is not started in that folder.
    config.replace(config.find("</gateway>"), 10, "  <traceFile>trace.txt</traceFile>\n</gateway>");
    const std::filesystem::path traced = folder / "traced.xml";
    testsupport::writeFile(traced, config);

    // USERNAME is matched to userName without regard to case, and the trace shows the declared
    // spelling. The sessionid argument is left out to get the empty reference.
    const QzClientRun run = qzclient(traced, {"call", "fine", "USERNAME=null"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string trace = testsupport::readFile(folder / "trace.txt");
    EXPECT_NE(trace.find("name=\"userName\" type=\"Tessaro.wrappedString\"><null/>"), std::string::npos)
        << trace;
    EXPECT_NE(trace.find("name=\"sessionid\" type=\"Tessaro.wrappedLong\"><empty/>"), std::string::npos)
        << trace;
}

TEST_F(QzClientCall, AValueTheWrapperRefusesIsAUsageError) {
    // The largest double is about 1.8e308, so 1e400 overflows with either sign. The message
    // repeats the argument as it was typed, before the error's number and text.
    const struct {
        const char* member;
        const char* argument;
        const char* error;
    } cases[] = {
        {"fine", "sessionId=quarantadue", "error 13: Type mismatch"},
        {"praticaPerStampa", "Importo=1e400", "error 6: Overflow"},
        {"praticaPerStampa", "Importo=-1e400", "error 6: Overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const QzClientRun run = qzclient({"call", c.member, c.argument});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("qzclient: " + std::string(c.argument) + ": " + c.error), std::string::npos)
            << run.err;
    }
    // The request file covers the whole test, so one check at the end proves that none of the
    // cases reached the service.
    EXPECT_TRUE(requests().empty());
}

// A number too small for a double is zero on the wire, whatever its sign.
TEST_F(QzClientCall, AnAmountTooSmallForADoubleIsSentAsZero) {
    // The smallest positive double is about 4.9e-324, so 1e-400 rounds to zero. Unlike an overflow
    // this is no error, and the negative amount must arrive as "0", not "-0".
    for (const char* amount : {"Importo=1e-400", "Importo=-1e-400"}) {
        SCOPED_TRACE(amount);
        const QzClientRun run = qzclient({"call", "praticaPerStampa", amount});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        // The element is copied because requests() returns a temporary vector, and a reference
        // into it would dangle after this statement. Both runs share one service, so back() picks
        // the request just made. The name is checked first, to show that position 5 is still
        // Importo.
        const Json sent = requests().back()["params"].items.at(5);
        EXPECT_EQ(sent["name"].text, "Importo");
        EXPECT_EQ(sent["value"].text, "0");
    }
}

// When InizializzazioneQZ leaves the stub without a gate, qzclient says why in one line, ends
// with status 3 and calls nothing.
TEST_F(QzClientCall, ALibraryThatDidNotStartIsOneLineAndStatusThree) {
    const std::string missing = (folder / "missing.xml").string(), broken = (folder / "broken.xml").string();
    testsupport::writeFile(broken, "questo non e' XML");
    const struct {
        std::vector<std::string> arguments;
        std::string line; // its beginning
    } cases[] = {
        {{"call", "fine"}, "library did not start: 50001 no configuration file given (--config FILE)\n"},
        {{"--config", missing, "call", "fine"},
         "library did not start: 50001 configuration file not found: " + missing + "\n"},
        {{"--config", broken, "call", "fine"},
         "library did not start: 50002 configuration file " + broken + ": line 1: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The fixture's qzclient() always adds --config, and the first case must run without it,
        // so the process is started directly.
        const QzClientRun run = runQzClient(c.arguments);
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_TRUE(run.out.starts_with(c.line)) << run.out;
        // The line goes to standard output. Counting line breaks also shows that nothing follows
        // it, which the comparison of the beginning cannot.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
    EXPECT_TRUE(requests().empty());
}

// A class that cannot be created is named with the stores that were searched: the framework,
// which the start-up creates, and the entry class itself.
TEST_F(QzClientCall, AClassInNoStoreIsNamedWithTheStoresSearched) {
    // The test needs QZCOM_REGISTRY to name the store file of the build, because the partial store
    // is made from its content.
    const char* const buildStore = std::getenv("QZCOM_REGISTRY");
    ASSERT_NE(buildStore, nullptr);
    std::istringstream entries(testsupport::readFile(buildStore));
    // Leaving out the lines that mention Tessaro.so keeps the entry class registered. The run then
    // gets past creating that class and fails only in the start-up.
    std::string withoutFramework;
    for (std::string line; std::getline(entries, line);)
        if (line.find("Tessaro.so") == std::string::npos)
            withoutFramework += line + "\n";
    const std::string partial = (folder / "partial.txt").string(), empty = (folder / "empty.txt").string();
    testsupport::writeFile(partial, withoutFramework);
    testsupport::writeFile(empty, "");
    // The child inherits this process's environment, so the variable has to be set before qzclient
    // is spawned. The ScopedEnv object lives until the run has returned.
    const auto runWith = [&](const std::string& store) {
        const testsupport::ScopedEnv registry("QZCOM_REGISTRY", store.c_str());
        return qzclient({"call", "fine"});
    };

    // The two stores fail at different points. With the partial one the start-up reports the error
    // and the status is 3; with the empty one the entry class itself cannot be created, which is
    // an ordinary error with status 1. Both comparisons end in ", " because more stores are listed
    // after the given one.
    const QzClientRun noFramework = runWith(partial);
    EXPECT_EQ(noFramework.status, 3);
    EXPECT_TRUE(
        noFramework.out.starts_with("library did not start: 429 cannot create Tessaro.PortaDelegata: it is "
                                    "in none of the registration stores searched (" +
                                    partial + ", "))
        << noFramework.out;
    const QzClientRun noEntry = runWith(empty);
    EXPECT_EQ(noEntry.status, 1);
    EXPECT_TRUE(
        noEntry.out.starts_with("error 429 qzclient: cannot create QZ_VORTAK.C_QZ_VORTAK: it is in none "
                                "of the registration stores searched (" +
                                empty + ", "))
        << noEntry.out;
    EXPECT_TRUE(requests().empty());
}

} // namespace
} // namespace qz::test
