#include "qzhost/UserInterface.h"

#include <cstdlib>
#include <string_view>

namespace qz::host {

namespace {
constexpr bool desktopBackendBuilt = false; // the desktop backend comes later
}

UserInterfaceKind chooseUserInterface(const char* setting, bool displayPresent, bool desktopBuilt,
                                      std::string* note) {
    const std::string_view forced = setting != nullptr ? setting : "";
    auto explain = [note](std::string why) {
        if (note != nullptr) {
            *note = std::move(why);
        }
    };
    if (forced == "headless") {
        return UserInterfaceKind::Headless;
    }
    if (forced == "desktop") {
        if (desktopBuilt) {
            return UserInterfaceKind::Desktop;
        }
        explain("QZHOST_UI=desktop, but this build has no desktop backend: headless");
        return UserInterfaceKind::Headless;
    }
    if (!forced.empty()) {
        explain("QZHOST_UI=" + std::string(forced) + " is neither headless nor desktop: ignored");
    }
    return displayPresent && desktopBuilt ? UserInterfaceKind::Desktop : UserInterfaceKind::Headless;
}

std::unique_ptr<UserInterface> makeUserInterface() {
    auto present = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value != nullptr && *value != '\0';
    };
    std::string note;
    chooseUserInterface(std::getenv("QZHOST_UI"), present("DISPLAY") || present("WAYLAND_DISPLAY"),
                        desktopBackendBuilt, &note);
    if (!note.empty()) {
        std::fprintf(stderr, "qzhost: %s\n", note.c_str());
    }
    return std::make_unique<HeadlessUserInterface>();
}

} // namespace qz::host
