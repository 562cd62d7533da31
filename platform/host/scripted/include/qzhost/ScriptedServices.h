#pragma once
// Host services for tests: each records what was asked and answers as the test says.
//
//   qz::host::ScriptedServices scripted;
//   scripted.install();                        // for the whole process, until `scripted` dies
//   scripted.messageBoxes().answers.push_back(qz::host::MessageAnswer::No);
//   ... code under test ...
//   EXPECT_EQ(scripted.messageBoxes().shown.at(0).title, u"Ignora Evento");
//
// Every scripted service can be told to fail: set its `failure` and each call raises it.
// The application facts, the clock and the files may be used from several threads; the
// user interface and the event log from one.

#include "qzhost/Services.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qz::host {

class ScriptedApplication final : public Application {
public:
    LibraryFacts library(const void* address) override;
    std::int32_t threadId() override { return thread; }

    // The answer for every address, unless `byModule` holds one for the real module name of
    // the address (tests that run two libraries of the system).
    LibraryFacts facts{u"/scripted/lib", u"QZ_VORTAK", 0x10000000};
    std::map<std::u16string, LibraryFacts> byModule;
    std::int32_t thread = 4242;
    std::vector<const void*> asked;

private:
    std::mutex mutex_;
};

class ScriptedClock final : public Clock {
public:
    DateTime now() override;

    DateTime time{2026, 12, 25, 20, 35, 31};
    std::atomic<int> calls = 0;
};

// Files held in memory, keyed by native path ("\" turned into "/", as the real layer does).
class ScriptedFileSystem final : public FileSystem {
public:
    struct Opening {
        std::u16string path; // as the caller gave it
        OpenMode mode;
        std::u16string source;
    };

    std::unique_ptr<TextFile> open(std::u16string_view path, OpenMode mode,
                                   std::u16string_view source) override;
    std::u16string findFile(std::u16string_view path, std::u16string_view source) override;
    std::u16string userStateFolder() override;
    void createFolders(std::u16string_view path, std::u16string_view source) override;

    // The bytes written to the file (Windows-1252, CR LF); empty when there is none.
    std::string contents(std::u16string_view path) const;
    bool exists(std::u16string_view path) const;
    void addFile(std::u16string_view path, std::string bytes = {});
    // Opening this path, or creating it as a folder, raises the platform error `number`
    // (fileError), as the real layer would.
    void failOpen(std::u16string_view path, std::int32_t number);
    // After `writesBefore` more writes to this path have gone through, the next one raises the
    // platform error `number` once (a disk that is full for a moment).
    void failWrite(std::u16string_view path, std::int32_t number, int writesBefore = 0);

    std::vector<Opening> openings;
    std::vector<std::u16string> searches;
    std::u16string stateFolder = u"/scripted/state"; // userStateFolder's answer
    std::vector<std::u16string> createdFolders;      // as the caller gave them

private:
    friend class ScriptedTextFile;
    mutable std::mutex mutex_;
    std::map<std::u16string, std::string> files_;
    std::map<std::u16string, std::int32_t> failures_;
    struct WriteFailure {
        std::int32_t number;
        int writesBefore;
    };
    std::map<std::u16string, WriteFailure> writeFailures_;
};

class ScriptedMessageBoxes final : public MessageBoxes {
public:
    MessageAnswer show(const MessageBoxRequest& request) override;

    std::vector<MessageBoxRequest> shown;
    std::deque<MessageAnswer> answers; // the next answers; once empty, each box's default button
    std::optional<qz::RuntimeError> failure;
};

// What the user does on a shown form, in order.
struct FormAction {
    enum class Kind { Click, Close, Type };
    Kind kind;
    std::u16string control; // Click, Type
    std::u16string text;    // Type: the text the user leaves in the control

    static FormAction click(std::u16string control) { return {Kind::Click, std::move(control), {}}; }
    static FormAction close() { return {Kind::Close, {}, {}}; }
    static FormAction type(std::u16string control, std::u16string text) {
        return {Kind::Type, std::move(control), std::move(text)};
    }
};

class ScriptedWindowHost final : public WindowHost {
public:
    struct Showing {
        FormDescription form;
        std::map<std::u16string, std::u16string> textsAfterLoad; // control name -> text
        std::vector<FormAction> actionsTaken;
        std::optional<FormOutcome> outcome; // empty when an event handler raised
    };

    FormOutcome showModal(const FormDescription& form, FormEvents& events) override;

    // The actions of the next showings, one list per showing. A showing without a list, or
    // whose list ends with the form still open, is closed by the user (the cancel path).
    std::deque<std::vector<FormAction>> scripts;
    std::vector<Showing> shown;
    std::optional<qz::RuntimeError> failure;
};

class ScriptedClipboard final : public Clipboard {
public:
    void clear() override;
    void setText(std::u16string_view text) override;
    std::u16string text() override;

    std::u16string contents;
    int clears = 0;
    std::vector<std::u16string> texts; // every setText, in order
    std::optional<qz::RuntimeError> failure;
};

class ScriptedEventLog final : public EventLog {
public:
    struct Record {
        enum class Kind { Start, Entry, Stop };
        Kind kind;
        std::u16string text;                     // target, or the entry's text
        EventType type = EventType::Information; // Entry only
    };

    bool available() override { return present; }
    void start(std::u16string_view target) override;
    void entry(std::u16string_view text, EventType type) override;
    void stop(std::u16string_view target) override;

    bool present = true;
    std::vector<Record> records;
    std::optional<qz::RuntimeError> failure;
};

class ScriptedSystemVersion final : public SystemVersion {
public:
    bool version(VersionInfo& out) override;

    VersionInfo info{6, 1, 0, 2, {}};
    bool succeeds = true;
};

class ScriptedServices final : public Services {
public:
    ScriptedServices() = default;
    ~ScriptedServices() override; // restores the set it replaced, when installed
    ScriptedServices(const ScriptedServices&) = delete;
    ScriptedServices& operator=(const ScriptedServices&) = delete;

    void install();

    ScriptedApplication& application() override { return application_; }
    ScriptedClock& clock() override { return clock_; }
    ScriptedFileSystem& files() override { return files_; }
    ScriptedMessageBoxes& messageBoxes() override { return messageBoxes_; }
    ScriptedWindowHost& windows() override { return windows_; }
    ScriptedClipboard& clipboard() override { return clipboard_; }
    ScriptedEventLog& eventLog() override { return eventLog_; }
    ScriptedSystemVersion& systemVersion() override { return systemVersion_; }

private:
    ScriptedApplication application_;
    ScriptedClock clock_;
    ScriptedFileSystem files_;
    ScriptedMessageBoxes messageBoxes_;
    ScriptedWindowHost windows_;
    ScriptedClipboard clipboard_;
    ScriptedEventLog eventLog_;
    ScriptedSystemVersion systemVersion_;
    bool installed_ = false;
    Services* previous_ = nullptr;
};

} // namespace qz::host
