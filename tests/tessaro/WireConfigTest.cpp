// The configuration file: a valid file gives every setting, a missing file is 50001, and anything
// else wrong is 50002 with a message naming the file, the line and the element.

#include "WireSupport.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"
#include "tessaro/wire/Configuration.h"
#include "tessaro/wire/ErrorNumbers.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace qz::tessaro::wire {

// For messages: each setting, its characters escaped.
void PrintTo(const Configuration& c, std::ostream* out) {
    *out << "{address " << ::testing::PrintToString(c.address) << ", connect " << c.connectTimeout.count()
         << " ms, total " << c.totalTimeout.count() << " ms, verifyTls " << c.verifyTls << ", caFile "
         << ::testing::PrintToString(c.caFile) << ", proxy " << ::testing::PrintToString(c.proxy)
         << ", limit " << c.replyLimit << ", traceFile " << ::testing::PrintToString(c.traceFile) << "}";
}

namespace {

using test::TempFolder;
using test::writeFile;

std::string configWith(const std::string& settings) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gateway version=\"1\">\n" + settings +
           "</gateway>\n";
}

RuntimeError readError(const std::filesystem::path& path) {
    try {
        readConfigFile(path);
    } catch (const RuntimeError& error) {
        return error;
    }
    return RuntimeError(0, u"", u"read without error");
}

TEST(Configuration, ReadsEverySetting) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "certs");
    test::Certificates(folder / "certs").authority("ca");
    writeFile(folder / "gw.xml", configWith("  <address>https://svc.example:8443/vortak</address>\n"
                                            "  <connectTimeoutMs>2500</connectTimeoutMs>\n"
                                            "  <totalTimeoutMs>30000</totalTimeoutMs>\n"
                                            "  <verifyTls>false</verifyTls>\n"
                                            "  <!-- relative names are taken from the file's folder -->\n"
                                            "  <caFile>certs/ca.pem</caFile>\n"
                                            "  <proxy>http://proxy.local:3128</proxy>\n"
                                            "  <replyLimitBytes>1048576</replyLimitBytes>\n"
                                            "  <traceFile>\n    /var/tmp/trace.txt\n  </traceFile>\n"));
    const Configuration c = readConfigFile(folder / "gw.xml");
    EXPECT_EQ(c.address, "https://svc.example:8443/vortak");
    EXPECT_EQ(c.connectTimeout, std::chrono::milliseconds(2500));
    EXPECT_EQ(c.totalTimeout, std::chrono::milliseconds(30000));
    EXPECT_FALSE(c.verifyTls);
    EXPECT_EQ(c.caFile, (folder / "certs/ca.pem").string());
    EXPECT_EQ(c.proxy, "http://proxy.local:3128");
    EXPECT_EQ(c.replyLimit, 1048576u);
    EXPECT_EQ(c.traceFile, "/var/tmp/trace.txt");
}

TEST(Configuration, AnAddressAloneTakesSafeDefaults) {
    const Configuration c =
        parseConfiguration(configWith("<address>http://127.0.0.1:8080/</address>"), "gw.xml");
    EXPECT_EQ(c.connectTimeout, std::chrono::milliseconds(10'000));
    EXPECT_EQ(c.totalTimeout, std::chrono::milliseconds(60'000));
    EXPECT_TRUE(c.verifyTls);
    EXPECT_EQ(c.replyLimit, 16u * 1024 * 1024);
    EXPECT_TRUE(c.caFile.empty() && c.proxy.empty() && c.traceFile.empty());
}

// Whatever the writer writes reads back exactly: every setting, over values with the characters
// that XML escapes, turns or trims.
TEST(Configuration, WrittenFormReadsBackExactly) {
    TempFolder folder;
    const std::string names[] = {
        "plain.pem",        "with\rcarriage return",
        "with\nline feed",  "with\r\nboth",
        "tab\there",        " leading blank",
        "trailing blank ",  "\ttab and line feed\n",
        "a&b<c>d\"e'f]]>g", "caf\xc3\xa8 \xf0\x9f\x98\x80",
        "&#13; as text",
    };
    const test::Certificates certificates(folder.path());
    certificates.authority("ca");
    std::vector<Configuration> cases;
    const auto with = [&](auto change) {
        Configuration c;
        c.address = "http://127.0.0.1:8080/";
        change(c);
        cases.push_back(c);
    };
    for (const char* address :
         {"https://svc.example:8443/vortak", "https://user:p%40ss@host.example/a?b=1&c=2",
          "http://[::1]:8080/x/y.asmx?op=z"})
        with([&](Configuration& c) { c.address = address; });
    for (long long ms : {1LL, 2500LL, 86'400'000LL}) {
        with([&](Configuration& c) { c.connectTimeout = std::chrono::milliseconds(ms); });
        with([&](Configuration& c) { c.totalTimeout = std::chrono::milliseconds(ms); });
    }
    with([](Configuration& c) { c.verifyTls = false; });
    for (const std::string& name : names) {
        const std::filesystem::path file = folder / name;
        std::filesystem::copy_file(folder / "ca.pem", file,
                                   std::filesystem::copy_options::overwrite_existing);
        with([&](Configuration& c) { c.caFile = file.string(); });
        with([&](Configuration& c) { c.traceFile = (folder / "traces" / name).string(); });
    }
    for (const char* proxy :
         {"http://proxy.local:3128", "proxy.local:3128", "https://[::1]:8443", "socks4://10.0.0.1:1080",
          "socks4a://p", "SOCKS5://p", "socks5h://u:p%26w@10.0.0.1:1080"})
        with([&](Configuration& c) { c.proxy = proxy; });
    for (std::size_t limit : {std::size_t{1}, std::size_t{1} << 31})
        with([&](Configuration& c) { c.replyLimit = limit; });

    for (const Configuration& c : cases) {
        const std::string xml = configurationXml(c);
        try {
            EXPECT_EQ(parseConfiguration(xml, folder / "gw.xml"), c) << xml;
        } catch (const RuntimeError& error) {
            ADD_FAILURE() << error.what() << "\n" << xml;
        }
    }
}

TEST(Configuration, ANameThatXmlCannotCarryIsNotWritten) {
    for (const char* name : {"/tmp/bell\x07", "/tmp/\xff\xfe"}) {
        Configuration c;
        c.address = "http://127.0.0.1:8080/";
        c.traceFile = name;
        try {
            configurationXml(c);
            ADD_FAILURE() << "written: " << name;
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.number(), err::ConfigInvalid);
            EXPECT_NE(toUtf8(error.description()).find("<traceFile>"), std::string::npos) << error.what();
        }
    }
}

TEST(Configuration, MissingFileIs50001AndNamesThePath) {
    TempFolder folder;
    const RuntimeError error = readError(folder / "nowhere.xml");
    EXPECT_EQ(error.number(), err::ConfigMissing);
    EXPECT_NE(toUtf8(error.description()).find((folder / "nowhere.xml").string()), std::string::npos);
    EXPECT_EQ(readError(folder / "no-folder" / "gw.xml").number(), err::ConfigMissing);
}

TEST(Configuration, UnreadableFileIs50002) {
    TempFolder folder;
    EXPECT_EQ(readError(folder.path()).number(), err::ConfigInvalid); // a folder, not a file
    if (geteuid() != 0) {                                             // root reads anything
        writeFile(folder / "locked.xml", configWith("<address>http://h/</address>"));
        chmod((folder / "locked.xml").c_str(), 0);
        EXPECT_EQ(readError(folder / "locked.xml").number(), err::ConfigInvalid);
    }
    writeFile(folder / "huge.xml", std::string(2 * 1024 * 1024, ' '));
    EXPECT_EQ(readError(folder / "huge.xml").number(), err::ConfigInvalid);
    // A file of the limit's size reads; one byte more does not.
    const std::string settings = configWith("<address>http://h/</address>");
    const std::string atLimit = settings + std::string(1024 * 1024 - settings.size(), ' ');
    writeFile(folder / "at-limit.xml", atLimit);
    EXPECT_EQ(readConfigFile(folder / "at-limit.xml").address, "http://h/");
    writeFile(folder / "past-limit.xml", atLimit + " ");
    const RuntimeError tooLarge = readError(folder / "past-limit.xml");
    EXPECT_EQ(tooLarge.number(), err::ConfigInvalid);
    EXPECT_NE(toUtf8(tooLarge.description()).find("is larger than 1048576 bytes"), std::string::npos)
        << tooLarge.what();
}

TEST(Configuration, InvalidContentIs50002WithFileLineAndElement) {
    struct Case {
        const char* name;
        std::string text;
        const char* messagePart;
        const char* furtherPart = "";
    };
    const std::string address = "  <address>http://127.0.0.1:1/</address>\n";
    const Case cases[] = {
        {"unknown element", configWith(address + "  <adress>x</adress>\n"),
         "line 4: <adress> is not a known setting"},
        {"misspelt root", "<gatway version=\"1\"/>", "<gateway> belongs"},
        {"wrong version", "<gateway version=\"2\"/>", "version=\"1\""},
        {"no address", configWith("  <verifyTls>true</verifyTls>\n"), "has no <address>"},
        {"empty address", configWith("  <address> </address>\n"), "<address> is empty"},
        {"address not http", configWith("  <address>ftp://host/</address>\n"), "neither http"},
        {"address not a URL", configWith("  <address>not a url</address>\n"), "white space"},
        {"address without scheme", configWith("  <address>host.example/x</address>\n"), "not a URL"},
        {"timeout not a number", configWith(address + "  <totalTimeoutMs>ten</totalTimeoutMs>\n"),
         "<totalTimeoutMs>"},
        {"timeout zero", configWith(address + "  <connectTimeoutMs>0</connectTimeoutMs>\n"), "from 1 to"},
        {"negative limit", configWith(address + "  <replyLimitBytes>-1</replyLimitBytes>\n"), "from 1 to"},
        {"flag not boolean", configWith(address + "  <verifyTls>yes</verifyTls>\n"), "true or false"},
        {"setting twice", configWith(address + address), "given twice"},
        {"attribute on a setting", configWith("  <address kind=\"x\">http://h/</address>\n"),
         "no attributes"},
        {"nested element", configWith("  <address><b>http://h/</b></address>\n"), "holds elements"},
        {"loose text", configWith(address + "  stray\n"), "holds text"},
        {"doctype", "<!DOCTYPE gateway [<!ENTITY x \"y\">]>\n" + configWith(address), "document type"},
        {"not well-formed", configWith(address + "  <proxy>x</proxie>\n"), "not well-formed"},
        {"no CA file", configWith(address + "  <caFile>missing.pem</caFile>\n"), "line 4: <caFile> names /",
         "missing.pem, which does not exist"},
        {"CA file that is a folder", configWith(address + "  <caFile>.</caFile>\n"), "not a regular file"},
        {"empty CA file", configWith(address + "  <caFile>empty.pem</caFile>\n"), "line 4: <caFile> names /",
         "empty.pem, which holds no PEM certificate"},
        {"CA file with a key only", configWith(address + "  <caFile>ca.key</caFile>\n"),
         "no PEM certificate"},
        {"CA file of DER", configWith(address + "  <caFile>ca.der</caFile>\n"), "no PEM certificate"},
        {"CA file with a broken certificate", configWith(address + "  <caFile>broken.pem</caFile>\n"),
         "no PEM certificate"},
        {"proxy of another scheme", configWith(address + "  <proxy>ftp://proxy.local:21</proxy>\n"),
         "line 4: <proxy> has a scheme the transport cannot use (ftp://"},
        {"proxy of an unknown scheme", configWith(address + "  <proxy>socks6://p:1</proxy>\n"),
         "cannot use (socks6://"},
        {"proxy without a host", configWith(address + "  <proxy>http://:3128</proxy>\n"), "<proxy>"},
        {"proxy with a blank", configWith(address + "  <proxy>http://p x:1</proxy>\n"), "white space"},
    };
    TempFolder folder;
    const test::Certificates certificates(folder.path());
    certificates.authority("ca");
    writeFile(folder / "empty.pem", "");
    ASSERT_EQ(std::system(("openssl x509 -in " + (folder / "ca.pem").string() + " -outform DER -out " +
                           (folder / "ca.der").string())
                              .c_str()),
              0);
    std::string broken = test::readFile(folder / "ca.pem");
    broken.replace(broken.find("-----\n") + 6, 4, "!!!!");
    writeFile(folder / "broken.pem", broken);
    for (const Case& c : cases) {
        writeFile(folder / "gw.xml", c.text);
        const RuntimeError error = readError(folder / "gw.xml");
        const std::string message = toUtf8(error.description());
        EXPECT_EQ(error.number(), err::ConfigInvalid) << c.name << ": " << message;
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.name << ": " << message;
        EXPECT_NE(message.find(c.furtherPart), std::string::npos) << c.name << ": " << message;
        EXPECT_NE(message.find((folder / "gw.xml").string()), std::string::npos) << c.name << ": " << message;
    }
}

// The sample that the documentation installs reads as it says, and the default each of its
// comments states is the reader's default.
TEST(Configuration, TheInstalledSampleReadsAndStatesTheDefaults) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "certs");
    test::Certificates(folder / "certs").authority("vortak-ca");
    const std::string sample = test::readFile(QZ_SAMPLE_CONFIGURATION);
    writeFile(folder / "gateway.xml", sample);
    const Configuration c = readConfigFile(folder / "gateway.xml");
    EXPECT_EQ(c.address, "https://vortak.example.org/gateway");
    EXPECT_EQ(c.caFile, (folder / "certs/vortak-ca.pem").string());
    EXPECT_EQ(c.proxy, "http://proxy.example.org:3128");
    EXPECT_TRUE(c.traceFile.empty()); // shown in a comment only

    const Configuration defaults = parseConfiguration(configWith("<address>http://h/</address>"), "gw.xml");
    const struct {
        const char* element;
        std::string value;
    } stated[] = {
        {"connectTimeoutMs", std::to_string(defaults.connectTimeout.count())},
        {"totalTimeoutMs", std::to_string(defaults.totalTimeout.count())},
        {"verifyTls", defaults.verifyTls ? "true" : "false"},
        {"caFile", "none"},
        {"proxy", "none"},
        {"replyLimitBytes", std::to_string(defaults.replyLimit)},
        {"traceFile", "none"},
    };
    for (const auto& setting : stated) {
        SCOPED_TRACE(setting.element);
        const std::size_t element = sample.find(std::string("<") + setting.element + ">");
        ASSERT_NE(element, std::string::npos);
        const std::size_t comment = sample.rfind("<!--", element);
        ASSERT_NE(comment, std::string::npos);
        const std::string text = sample.substr(comment, element - comment);
        EXPECT_NE(text.find("default: " + setting.value), std::string::npos) << text;
    }
}

TEST(Configuration, SystemPathsTurnBackslashesIntoSlashes) {
    EXPECT_EQ(pathFromSystem(u"/opt/app\\conf\\gw.xml"), std::filesystem::path("/opt/app/conf/gw.xml"));
    EXPECT_EQ(pathFromSystem(u"rel\\\u00e8.xml"), std::filesystem::path("rel/\xc3\xa8.xml"));
}

} // namespace
} // namespace qz::tessaro::wire
