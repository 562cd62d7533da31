// A host program for the desktop tests: it does one thing that shows a window, through the
// real services of the process (whatever backend they chose), and says on standard output
// what came back. The tests run it as a separate process and play the user with xdotool.
//
//   desktop-scenario box TITLE ICON BUTTONS DEFAULT TEXT   one message box; prints "answer: Yes"
//   desktop-scenario event LOGFOLDER TEXT                   the log handler writes an error event
//                                                          and shows it in the error form
//   desktop-scenario not-initialised                       a header for a log that was not started
//   desktop-scenario copy TEXT | copy-file PATH | clear | paste   the clipboard alone
// Options after the command: --hold (then wait for standard input to close, serving no
// events, also after a failure), --again (after each time, do it once more for every line
// read on standard input, until it closes), --libraries (then print which toolkit libraries
// the process has loaded).

#include "qzcom/Collection.h"
#include "qzcom/Dispatch.h"
#include "qzcom/Module.h"
#include "qzcom/Text.h"
#include "qzhost/Services.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace host = qz::host;

host::MessageIcon iconNamed(const std::string& name) {
    static const std::map<std::string, host::MessageIcon> icons{
        {"none", host::MessageIcon::None},
        {"critical", host::MessageIcon::Critical},
        {"question", host::MessageIcon::Question},
        {"exclamation", host::MessageIcon::Exclamation},
        {"information", host::MessageIcon::Information},
    };
    return icons.at(name);
}

host::MessageButtons buttonsNamed(const std::string& name) {
    static const std::map<std::string, host::MessageButtons> sets{
        {"ok", host::MessageButtons::Ok},
        {"okcancel", host::MessageButtons::OkCancel},
        {"abortretryignore", host::MessageButtons::AbortRetryIgnore},
        {"yesnocancel", host::MessageButtons::YesNoCancel},
        {"yesno", host::MessageButtons::YesNo},
        {"retrycancel", host::MessageButtons::RetryCancel},
    };
    return sets.at(name);
}

void say(const std::string& line) {
    std::cout << line << std::endl;
}

qz::ComPtr<IDispatch> loggerFor(const std::u16string& folder) {
    auto environment = qz::createObject<IDispatch>(u"LumvekLogger.LogEnvironment");
    qz::putProperty(environment.get(), u"setFileLogPath", qz::Variant::fromString(folder));
    qz::putProperty(environment.get(), u"setFileLog", qz::Variant::fromString(u"desktop.log"));
    qz::putProperty(environment.get(), u"setLogtype", qz::Variant::fromInt16(1));
    qz::putProperty(environment.get(), u"setLogLevel", qz::Variant::fromInt16(3));
    qz::putProperty(environment.get(), u"setAppendMode", qz::Variant::fromBool(false));
    auto logger = qz::createObject<IDispatch>(u"LumvekLogger.LogHandler");
    qz::putRefProperty(logger.get(), u"setEnv", qz::Variant::fromObject(environment.get()));
    qz::callMethod(logger.get(), u"LogInitialize");
    return logger;
}

void run(const std::vector<std::string>& words) {
    const std::string& command = words.at(0);
    if (command == "box") {
        const host::MessageAnswer answer = host::services().messageBoxes().show(
            {qz::fromUtf8(words.at(5)), qz::fromUtf8(words.at(1)), iconNamed(words.at(2)),
             buttonsNamed(words.at(3)), std::stoi(words.at(4))});
        say(std::string("answer: ") + host::answerName(answer));
    } else if (command == "event") {
        auto logger = loggerFor(qz::fromUtf8(words.at(1)));
        const qz::Variant message = qz::Variant::fromString(qz::fromUtf8(words.at(2)));
        const qz::Variant code = qz::Variant::fromString(u"1234"), type = qz::Variant::fromInt16(30);
        const qz::Variant show = qz::Variant::fromBool(true);
        const qz::Variant written = qz::callMethod(logger.get(), u"WriteEvent", {message, code, type, show});
        say("WriteEvent: " + qz::toUtf8(written.toString()));
    } else if (command == "not-initialised") {
        auto logger = qz::createObject<IDispatch>(u"LumvekLogger.LogHandler");
        auto header = qz::createCollection();
        qz::callMethod(logger.get(), u"LogLoadHeader", {qz::Variant::fromObject(header.get())});
        say("LogLoadHeader returned");
    } else if (command == "copy") {
        host::services().clipboard().setText(qz::fromUtf8(words.at(1)));
        say("copied");
    } else if (command == "copy-file") {
        std::ifstream file(words.at(1), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        host::services().clipboard().setText(qz::fromUtf8(text));
        say("copied");
    } else if (command == "clear") {
        host::services().clipboard().clear();
        say("cleared");
    } else if (command == "paste") {
        say("pasted: " + qz::toUtf8(host::services().clipboard().text()));
    } else {
        throw std::invalid_argument("unknown command " + command);
    }
}

void printLibraries() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::map<std::string, bool> loaded{{"libfltk", false}, {"libX11", false}, {"libqzhost-desktop", false}};
    while (std::getline(maps, line)) {
        for (auto& [name, seen] : loaded) {
            seen = seen || line.find(name) != std::string::npos;
        }
    }
    for (const auto& [name, seen] : loaded) {
        say("loaded " + name + ": " + (seen ? "yes" : "no"));
    }
}

} // namespace

// Runs the command; 0, or 1 for a runtime error, 2 for another failure.
int runOnce(const std::vector<std::string>& words) {
    try {
        run(words);
    } catch (const qz::RuntimeError& e) {
        say("error " + std::to_string(e.number()) + ": " + qz::toUtf8(e.description()));
        return 1;
    } catch (const std::exception& e) {
        say(std::string("failed: ") + e.what());
        return 2;
    }
    return 0;
}

int main(int argc, char** argv) {
    std::vector<std::string> words;
    bool hold = false, again = false, libraries = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--hold") {
            hold = true;
        } else if (word == "--again") {
            again = true;
        } else if (word == "--libraries") {
            libraries = true;
        } else {
            words.push_back(word);
        }
    }
    CoInitialize(nullptr);
    int status = runOnce(words);
    for (std::string line; again && std::getline(std::cin, line);) {
        status = std::max(status, runOnce(words));
    }
    CoUninitialize();
    if (status != 0 && !hold) {
        return status;
    }
    if (libraries) {
        printLibraries();
    }
    if (hold) {
        say("holding");
        char c;
        while (::read(STDIN_FILENO, &c, 1) > 0) {
        }
    }
    return status;
}
