/*
 * Answers which shared object holds a given address, and which thread is running, by asking the
 * dynamic loader and the kernel. The loader's file name is made absolute, then split into the
 * folder and a module name without its suffix; the load address completes the facts.
 */
#include "qzhost/Application.h"

#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace qz::host {

namespace {

std::string programPath() {
    char buffer[PATH_MAX];
    // readlink writes no terminating null, so the string is built from the returned length; a
    // failure gives an empty string.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

// The loader reports the name it was given; a relative one is made absolute so that the
// folder does not move with the working directory.
std::string absoluteObjectPath(const char* reported) {
    std::string path = reported != nullptr ? reported : "";
    if (path.empty()) {
        return programPath(); // the main program
    }
    if (path.front() != '/') {
        // With a null buffer realpath allocates the result, hence the free; if it fails, the
        // reported path is kept.
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            path = resolved;
            std::free(resolved);
        }
    }
    return path;
}

} // namespace

// "libab.so.1.2" gives "libab". In "a.sound.so" the first ".so" is followed by "u", so the search
// goes on and gives "a.sound". Other names lose their last extension, but a leading dot is kept:
// ".profile" stays whole.
std::u16string moduleNameOf(std::u16string_view fileName) {
    // A shared object's versioned name ends in ".so" or ".so.N...": cut there.
    for (std::size_t at = fileName.find(u".so"); at != std::u16string_view::npos && at > 0;
         at = fileName.find(u".so", at + 1)) {
        const std::size_t after = at + 3;
        if (after == fileName.size() || fileName[after] == u'.') {
            return std::u16string(fileName.substr(0, at));
        }
    }
    const std::size_t dot = fileName.rfind(u'.');
    return std::u16string(dot == std::u16string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot));
}

LibraryFacts LoaderApplication::library(const void* address) {
    Dl_info info{};
    // dladdr returns 0 on failure, unlike most calls of its kind.
    if (::dladdr(address, &info) == 0 || info.dli_fbase == nullptr) {
        throw qz::RuntimeError(qz::err::FileNotFound, u"qzhost",
                               u"The dynamic loader knows no library at the address given");
    }
    const std::string path = absoluteObjectPath(info.dli_fname);
    const std::size_t slash = path.rfind('/');
    // For a file directly under the root the slash itself is kept, so "/x.so" gives "/" and not an
    // empty folder.
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    return LibraryFacts{qz::fromUtf8(folder), moduleNameOf(qz::fromUtf8(file)),
                        reinterpret_cast<std::uintptr_t>(info.dli_fbase)};
}

std::int32_t LoaderApplication::threadId() {
    return static_cast<std::int32_t>(::gettid());
}

} // namespace qz::host
