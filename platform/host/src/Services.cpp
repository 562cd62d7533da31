/*
 * Gives the program one place to get its clock, files, windows, logs and other system services.
 * services() returns the installed replacement, or the real set when there is none, which is built
 * at first use.
 */
#include "qzhost/Services.h"

#include "qzhost/SyslogEventLog.h"
#include "qzhost/UserInterface.h"

#include <atomic>

namespace qz::host {

namespace {

class RealServices final : public Services {
public:
    Application& application() override { return application_; }
    Clock& clock() override { return clock_; }
    FileSystem& files() override { return files_; }
    // The three window services come from the same user interface object, so they share one
    // backend.
    MessageBoxes& messageBoxes() override { return userInterface_->messageBoxes(); }
    WindowHost& windows() override { return userInterface_->windows(); }
    Clipboard& clipboard() override { return userInterface_->clipboard(); }
    EventLog& eventLog() override { return eventLog_; }
    SystemVersion& systemVersion() override { return systemVersion_; }

private:
    LoaderApplication application_;
    SystemClock clock_;
    PosixFileSystem files_;
    std::unique_ptr<UserInterface> userInterface_ = makeUserInterface();
    SyslogEventLog eventLog_;
    UnameSystemVersion systemVersion_;
};

std::atomic<Services*> installed{nullptr};

} // namespace

Services& realServices() {
    // Never destroyed: code that runs at exit may still log.
    static RealServices* const real = new RealServices;
    return *real;
}

Services& services() {
    Services* current = installed.load(std::memory_order_acquire);
    return current != nullptr ? *current : realServices();
}

// Returns the set in force before, so that a caller can put it back; null brings back the real
// one. Nothing is deleted here, and references already handed out still point to the old set.
Services* installServices(Services* replacement) {
    return installed.exchange(replacement, std::memory_order_acq_rel);
}

} // namespace qz::host
