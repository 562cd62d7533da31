// The configuration file: a valid file gives every setting, a missing file is 50001, and anything
// else wrong is 50002 with a message naming the file, the line and the element.

#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"
#include "tessaro/wire/Configuration.h"
#include "tessaro/wire/ErrorNumbers.h"
#include "wire_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qz::tessaro::wire {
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

TEST(Configuration, WrittenFormReadsBack) {
    Configuration c;
    c.address = "https://user@host.example/a?b=1&c=2";
    c.connectTimeout = std::chrono::milliseconds(7);
    c.verifyTls = false;
    c.caFile = "/etc/ssl/<odd>&name.pem";
    c.traceFile = "/tmp/t.txt";
    EXPECT_EQ(parseConfiguration(configurationXml(c), "/x/gw.xml"), c);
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
}

TEST(Configuration, InvalidContentIs50002WithFileLineAndElement) {
    struct Case {
        const char* name;
        std::string text;
        const char* messagePart;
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
    };
    TempFolder folder;
    for (const Case& c : cases) {
        writeFile(folder / "gw.xml", c.text);
        const RuntimeError error = readError(folder / "gw.xml");
        const std::string message = toUtf8(error.description());
        EXPECT_EQ(error.number(), err::ConfigInvalid) << c.name << ": " << message;
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.name << ": " << message;
        EXPECT_NE(message.find((folder / "gw.xml").string()), std::string::npos) << c.name << ": " << message;
    }
}

TEST(Configuration, SystemPathsTurnBackslashesIntoSlashes) {
    EXPECT_EQ(pathFromSystem(u"/opt/app\\conf\\gw.xml"), std::filesystem::path("/opt/app/conf/gw.xml"));
    EXPECT_EQ(pathFromSystem(u"rel\\\u00e8.xml"), std::filesystem::path("rel/\xc3\xa8.xml"));
}

} // namespace
} // namespace qz::tessaro::wire
