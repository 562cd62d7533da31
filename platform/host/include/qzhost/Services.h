#pragma once
// The process-wide set of host services. services() returns the installed set: the real
// services of this platform unless a test has installed others (see ScriptedServices).

#include "qzhost/Application.h"
#include "qzhost/Clipboard.h"
#include "qzhost/Clock.h"
#include "qzhost/EventLog.h"
#include "qzhost/Files.h"
#include "qzhost/Forms.h"
#include "qzhost/MessageBoxes.h"
#include "qzhost/SystemVersion.h"

namespace qz::host {

class Services {
public:
    virtual ~Services() = default;
    virtual Application& application() = 0;
    virtual Clock& clock() = 0;
    virtual FileSystem& files() = 0;
    virtual MessageBoxes& messageBoxes() = 0;
    virtual WindowHost& windows() = 0;
    virtual Clipboard& clipboard() = 0;
    virtual EventLog& eventLog() = 0;
    virtual SystemVersion& systemVersion() = 0;
};

Services& services();
// The real services, whatever is installed.
Services& realServices();
// Makes `replacement` the current set of the whole process (nullptr: the real services) and
// returns the one it replaces. The caller keeps `replacement` alive while it is installed.
Services* installServices(Services* replacement);

namespace {
// Facts of the library that calls this: the anchor has internal linkage, so its address
// lies inside the shared object that compiled the call.
inline LibraryFacts thisLibrary() {
    static const char anchor = 0;
    return services().application().library(&anchor);
}
} // namespace

} // namespace qz::host
