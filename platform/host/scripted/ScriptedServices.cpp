/*
 * Installs the scripted set process-wide and puts the earlier one back on destruction, so nested
 * sets must die in reverse order of installation.
 */
#include "qzhost/ScriptedServices.h"

namespace qz::host {

ScriptedServices::~ScriptedServices() {
    if (installed_) {
        installServices(previous_);
    }
}

void ScriptedServices::install() {
    // A second call must not store this set as its own predecessor.
    if (!installed_) {
        previous_ = installServices(this);
        installed_ = true;
    }
}

LibraryFacts ScriptedApplication::library(const void* address) {
    std::lock_guard lock(mutex_);
    asked.push_back(address);
    // The real loader is asked only when byModule has entries; otherwise any address gets `facts`.
    if (!byModule.empty()) {
        LoaderApplication loader;
        const auto found = byModule.find(loader.library(address).moduleName);
        if (found != byModule.end()) {
            return found->second;
        }
    }
    return facts;
}

DateTime ScriptedClock::now() {
    ++calls;
    return time;
}

bool ScriptedSystemVersion::version(VersionInfo& out) {
    if (succeeds) {
        out = info;
    }
    return succeeds;
}

} // namespace qz::host
