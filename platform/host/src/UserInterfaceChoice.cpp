#include "qzhost/UserInterface.h"

#include <cstdlib>
#include <dlfcn.h>
#include <string_view>

namespace qz::host {

namespace {

#ifdef QZHOST_DESKTOP_BUILT
constexpr bool desktopBackendBuilt = true;
#else
constexpr bool desktopBackendBuilt = false;
#endif

// The folder of libqzhost.so itself: the desktop backend is in the components' folder below
// it, in the build tree and installed, wherever the tree has been moved to.
std::string folderOfThisLibrary() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&loadDesktopUserInterface), &info) == 0 ||
        info.dli_fname == nullptr) {
        return ".";
    }
    const std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The desktop backend, loaded at the first call that needs it, so that a process that never
// shows anything never connects to the display. If it cannot be loaded, the process stays
// headless.
class DesktopOnDemand final : public UserInterface {
public:
    const char* name() const override { return backend().name(); }
    MessageBoxes& messageBoxes() override { return backend().messageBoxes(); }
    WindowHost& windows() override { return backend().windows(); }
    Clipboard& clipboard() override { return backend().clipboard(); }

private:
    UserInterface& backend() const {
        std::call_once(once_, [this] {
            std::string why;
            backend_ = loadDesktopUserInterface(why);
            if (!backend_) {
                std::fprintf(stderr, "qzhost: %s: headless\n", why.c_str());
                backend_ = std::make_unique<HeadlessUserInterface>();
            }
        });
        return *backend_;
    }

    mutable std::once_flag once_;
    mutable std::unique_ptr<UserInterface> backend_;
};

} // namespace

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

std::unique_ptr<UserInterface> loadDesktopUserInterface(std::string& why) {
    const std::string folder = folderOfThisLibrary() + "/" QZ_COMPONENT_FOLDER;
    const std::string path = folder + "/" + desktopLibraryName;
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = ::dlerror();
        why = "cannot load the desktop backend (" + std::string(error != nullptr ? error : path) + ")";
        return nullptr;
    }
    const auto open = reinterpret_cast<OpenDesktopFunction>(::dlsym(library, openDesktopSymbol));
    if (open == nullptr) {
        why = path + " has no " + openDesktopSymbol;
        ::dlclose(library);
        return nullptr;
    }
    std::unique_ptr<UserInterface> backend(open(&folder, &why));
    if (!backend) {
        ::dlclose(library); // a process left headless maps nothing of the desktop's
    }
    // Else never closed: the backend's objects stay for the life of the process.
    return backend;
}

std::unique_ptr<UserInterface> makeUserInterface() {
    auto present = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value != nullptr && *value != '\0';
    };
    std::string note;
    const UserInterfaceKind kind =
        chooseUserInterface(std::getenv("QZHOST_UI"), present("DISPLAY") || present("WAYLAND_DISPLAY"),
                            desktopBackendBuilt, &note);
    if (!note.empty()) {
        std::fprintf(stderr, "qzhost: %s\n", note.c_str());
    }
    if (kind == UserInterfaceKind::Desktop) {
        return std::make_unique<DesktopOnDemand>();
    }
    return std::make_unique<HeadlessUserInterface>();
}

} // namespace qz::host
