#pragma once
// The entry class as a host drives it: created by ProgID from the build's store, on the scripted
// host services (the log file and the "Debug.dat" marker live in memory, in C:\Log), with the
// real gateway framework, which reads its configuration file from a temporary folder on disk.

#include "RecordTestSupport.h"
#include "entry/EntryInterface.h"
#include "lumvek/Lumvek.h"
#include "qzhost/GeneralDate.h"
#include "qzhost/ScriptedServices.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "tessaro/Tessaro.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace qz::test {

namespace fs = std::filesystem;

// A folder on disk for one test, its path as the host's text, and files put into it.
class TempFolder : public testsupport::TempFolder {
public:
    TempFolder()
        : testsupport::TempFolder("qz-entry") {}
    std::u16string text() const { return fromUtf8(path().string()); }
    void write(const std::string& name, const std::string& content) const {
        testsupport::writeFile(path() / name, content);
    }
};

class EntryFixture : public ::testing::Test {
protected:
    static constexpr const char16_t* logFolder = u"C:\\Log";
    static constexpr const char16_t* logPath = u"C:\\Log\\QZ_VORTAK.Log";
    static constexpr std::uintptr_t instanceHandle = 0x10000000;

    EntryFixture() {
        scripted.install();
        scripted.application().facts = {u"/opt/qz", u"QZ_VORTAK", instanceHandle};
        now = utf8(host::generalDate(scripted.clock().time));
        entry = createObject<_C_QZ_VORTAK>(u"QZ_VORTAK.C_QZ_VORTAK");
    }

    // The configuration file and the log folder, as a host sets them before the start-up.
    void configure(std::u16string xmlFolder, std::u16string xmlName, std::u16string logs = logFolder) {
        ASSERT_EQ(entry->put_PercorsoXML(Bstr(xmlFolder).get()), S_OK);
        ASSERT_EQ(entry->put_NomeFileXML(Bstr(xmlName).get()), S_OK);
        ASSERT_EQ(entry->put_PercorsoLOG(Bstr(logs).get()), S_OK);
    }
    void addMarker() { scripted.files().addFile(u"C:\\Log\\Debug.dat"); }

    ComPtr<_InterfaceStub> stub() {
        ComPtr<_InterfaceStub> s;
        EXPECT_EQ(entry->get_QZ_Stub(s.put()), S_OK);
        return s;
    }
    ComPtr<_PortaDelegata> gateOf(_InterfaceStub* s) {
        ComPtr<_PortaDelegata> gate;
        EXPECT_EQ(s->get_PortaDelegata(gate.put()), S_OK);
        return gate;
    }
    static std::u16string codErr(_InterfaceStub* s) {
        Bstr text;
        EXPECT_EQ(s->get_Interface_CodErr(text.out()), S_OK);
        return text.str();
    }
    static std::u16string desErr(_InterfaceStub* s) {
        Bstr text;
        EXPECT_EQ(s->get_Interface_DesErr(text.out()), S_OK);
        return text.str();
    }
    ComPtr<_LogHandler> logger() {
        ComPtr<_LogHandler> l;
        EXPECT_EQ(entry->get_QZ_Logger(l.put()), S_OK);
        return l;
    }
    // What the host reads of the log: QZ_LogEnv's log type and QZ_Logger's isInitialized.
    SHORT settingsLogType() {
        ComPtr<_LogEnvironment> environment;
        EXPECT_EQ(entry->get_QZ_LogEnv(environment.put()), S_OK);
        SHORT type = -1;
        EXPECT_EQ(environment->get_getLogType(&type), S_OK);
        return type;
    }
    bool loggerInitialized() {
        VARIANT_BOOL initialized = VARIANT_FALSE;
        EXPECT_EQ(logger()->get_isInitialized(&initialized), S_OK);
        return initialized != VARIANT_FALSE;
    }
    std::string logFile() { return scripted.files().contents(logPath); }
    // The log file with the elapsed times of the framework's call reports taken out.
    std::string logWithoutTimes() {
        std::string log = logFile();
        for (std::size_t at = 0; (at = log.find(" in ", at)) != std::string::npos;) {
            at += 4;
            std::size_t end = at;
            while (end < log.size() && log[end] >= '0' && log[end] <= '9')
                ++end;
            if (end > at && log.compare(end, 3, " ms") == 0)
                log.replace(at, end - at, "N");
        }
        return log;
    }

    // What the log set-up writes: the opening line and the four header lines.
    std::string startOfLog() const {
        return "Init File di Log: " + now + "\r\n" +
               "Tessaro Test Client - Client di Test Porta Delegata VB - File di Log\r\n" + "Data : " + now +
               "\r\n" + "Thread Id: 4242\r\n" + "Nome processo: QZ_VORTAK\r\n";
    }
    std::string block(const std::string& kind, const std::string& numberLabel, const std::string& descrLabel,
                      const std::string& code, const std::string& message) const {
        return "Tipo Evento: " + kind + " - Data: " + now + "\r\n" + numberLabel + ": " + code + "\r\n" +
               descrLabel + ": " + message + "\r\n" + std::string(60, '_') + "\r\n";
    }
    std::string infoBlock(const std::string& code, const std::string& message) const {
        return block("INFO", "Numero Info", "Descrizione Info", code, message);
    }
    std::string errorBlock(const std::string& code, const std::string& message) const {
        return block("ERRORE", "Numero Errore", "Descrizione errore", code, message);
    }
    std::string startEvent() const {
        return infoBlock("INFO", "Exe hInstance - " + std::to_string(instanceHandle));
    }
    // The block of the entry error routine for an error of the gateway set-up.
    std::string setUpErrorBlock(std::int32_t number, const std::string& description) const {
        return errorBlock(std::to_string(number),
                          description + "\r\nSorgente: QZ_VORTAKSoap.QZ_VORTAK.initPortaDelegata");
    }

    static void expectBox(const host::MessageBoxRequest& box, std::u16string_view text,
                          std::u16string_view title, host::MessageIcon icon) {
        EXPECT_EQ(utf8(box.text), utf8(text));
        EXPECT_EQ(utf8(box.title), utf8(title));
        EXPECT_EQ(box.icon, icon);
        EXPECT_EQ(box.buttons, host::MessageButtons::Ok);
    }

    host::ScriptedServices scripted;
    std::string now;
    ComPtr<_C_QZ_VORTAK> entry;
};

} // namespace qz::test
