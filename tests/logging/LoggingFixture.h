#pragma once
// A handler and its settings on the scripted host services: fixed clock, files in memory,
// scripted forms, message boxes, clipboard and event log.

#include "lumvek/Lumvek.h"
#include "qzcom/Bstr.h"
#include "qzcom/ErrorInfo.h"
#include "qzcom/Members.h"
#include "qzcom/Text.h"
#include "qzhost/GeneralDate.h"
#include "qzhost/ScriptedServices.h"
#include "support/LogSettings.h"
#include "support/Raised.h"

#include <gtest/gtest.h>
#include <string>

namespace lumvek::test {

inline std::string ansi(std::u16string_view text) {
    return qz::toUtf8(text);
} // the tests' texts are ASCII

struct Settings {
    SHORT type = 1;
    SHORT level = 3;
    std::u16string path = u"C:\\Log";
    std::u16string name = u"a.log";
    bool append = false;
};

// The outcome of one WriteEvent.
struct EventResult {
    HRESULT hr;
    bool returned;
    std::u16string errorcodeAfter;
};

struct LastError {
    std::u16string descrizione;
    LONG numero;
};

class LoggingFixture : public ::testing::Test {
protected:
    LoggingFixture() {
        scripted.install();
        scripted.application().facts = {u"/opt/qz", u"Lumvek", 0x7f0000};
        now = ansi(qz::host::generalDate(scripted.clock().time));
    }

    void configure(const Settings& s) {
        settings = s;
        qz::testsupport::applyLogSettings(*env, {s.path, s.name, s.type, s.level, s.append});
        ASSERT_EQ(handler->putref_setEnv(env.get()), S_OK);
    }
    HRESULT initialize(const Settings& s = {}) {
        configure(s);
        return handler->LogInitialize();
    }

    EventResult writeEvent(std::u16string_view msg, std::u16string_view code, SHORT type, bool show = false) {
        qz::Bstr m(msg), c(code);
        VARIANT_BOOL showFlag = show ? VARIANT_TRUE : VARIANT_FALSE, result = VARIANT_FALSE;
        const HRESULT hr = handler->WriteEvent(m.inOut(), c.inOut(), &type, &showFlag, &result);
        return {hr, result == VARIANT_TRUE, c.str()};
    }

    LastError lastError() {
        qz::Record<errStruct> e;
        EXPECT_EQ(handler->get_lastError(e.out()), S_OK);
        return {std::u16string(qz::bstrView(e->descrizione)), e->numero};
    }

    std::u16string logPath() const { return settings.path + u"\\" + settings.name; }
    std::string logFile() { return scripted.files().contents(logPath()); }

    // The four lines of an event block as the file holds them (final CR LF included).
    std::string block(std::string_view kind, std::string_view number, std::string_view description,
                      std::string_view code, std::string_view msg) const {
        return "Tipo Evento: " + std::string(kind) + " - Data: " + now + "\r\n" + std::string(number) +
               std::string(code) + "\r\n" + std::string(description) + std::string(msg) + "\r\n" +
               std::string(60, '_') + "\r\n";
    }
    std::string errorBlock(std::string_view code, std::string_view msg) const {
        return block("ERRORE", "Numero Errore: ", "Descrizione errore: ", code, msg);
    }

    qz::host::ScriptedServices scripted;
    qz::ComPtr<_LogEnvironment> env = createLogEnvironment();
    qz::ComPtr<_LogHandler> handler = createLogHandler();
    Settings settings;
    std::string now;
};

// The number and source of the thread's error information after a failing call.
using qz::testsupport::Raised;
using qz::testsupport::raisedBy;

} // namespace lumvek::test
