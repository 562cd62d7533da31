#pragma once
// What the desktop tests share: the scenario host (desktop-scenario) run as its own
// process, a log folder, and the event block that the log handler wrote there.

#include "Programs.h"
#include "Screen.h"
#include "qzcom/Text.h"
#include "qzhost/Ansi.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qz::desktoptest {

class DesktopTest : public ::testing::Test {
protected:
    void TearDown() override { VirtualDisplay::restartIfKilled(); }

    // Starts desktop-scenario with these words; it keeps running until finished.
    std::unique_ptr<Program> startScenario(const std::vector<std::string>& words,
                                           const Environment& changes = {}) {
        std::vector<std::string> argv{QZ_SCENARIO_PATH};
        argv.insert(argv.end(), words.begin(), words.end());
        return std::make_unique<Program>(argv, changes);
    }

    // The host writes an error event into the log and shows it in the error form.
    std::unique_ptr<Program> startErrorEvent(const std::string& message, bool hold = false) {
        std::vector<std::string> words{"event", logs.str(), message};
        if (hold) {
            words.push_back("--hold");
        }
        return startScenario(words);
    }

    // The last event block of the log (Windows-1252), as the clipboard holds it: UTF-8 with
    // LF line ends.
    std::string loggedBlock() const {
        const std::string text = qz::toUtf8(qz::host::fromAnsi(readFile(logs / "desktop.log")));
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                continue;
            }
            out += text[i];
        }
        const std::size_t start = out.rfind("Tipo Evento: ");
        std::string block = start == std::string::npos ? std::string() : out.substr(start);
        while (!block.empty() && block.back() == '\n') {
            block.pop_back(); // the file adds a line end; the block has none
        }
        return block;
    }

    static Finished finished(Program& host) {
        Finished f = host.finish(windowPatience);
        EXPECT_TRUE(f.inTime) << "the host did not end; its output:\n" << f.out << f.err;
        return f;
    }

    qz::testsupport::TempFolder logs{"qz-desktop-logs"};
};

} // namespace qz::desktoptest
