// qzregsvr: registers component libraries in a registration store and prints their type
// libraries (tools/qzregsvr/README.md).
//
//   qzregsvr [--system] LIB.so        register (calls the library's DllRegisterServer)
//   qzregsvr [--system] -u LIB.so     unregister (DllUnregisterServer)
//   qzregsvr [--system] --list        print the store
//   qzregsvr --typelib LIB.so         print the library's type library (see qz::typeLibraryListing)
//   qzregsvr --help | --version
//
// The store is the user's; --system takes the system store beside the installed components.
// Exit codes: 0 done (also -u of a library the store does not hold), 1 failure (message on
// stderr), 2 usage.

#include "qzcom/Bstr.h"
#include "qzcom/ComPtr.h"
#include "qzcom/Describe.h"
#include "qzcom/ErrorInfo.h"
#include "qzcom/Guid.h"
#include "qzcom/Registry.h"
#include "qzcom/Text.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <iostream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const usageText =
    "usage: qzregsvr [--system] LIB.so      register the library's classes, interfaces and type library\n"
    "       qzregsvr [--system] -u LIB.so   unregister them\n"
    "       qzregsvr [--system] --list      print the store's entries\n"
    "       qzregsvr --typelib LIB.so       print the library's type library\n"
    "       qzregsvr --help | --version\n"
    "The store is the user's: $QZCOM_REGISTRY, else $XDG_DATA_HOME/qzcom/registry.txt, else\n"
    "~/.local/share/qzcom/registry.txt. --system: the system store beside the installed components.\n";

int usage() {
    std::cerr << usageText;
    return 2;
}

bool isOption(const std::string& arg) {
    static const char* const known[] = {"--system", "-u", "--list", "--typelib", "--help", "-h", "--version"};
    for (const char* option : known)
        if (arg == option)
            return true;
    return false;
}

// A command line of none of the forms: the first option it does not know, then the usage.
int wrongCommandLine(const std::vector<std::string>& args) {
    for (const std::string& arg : args)
        if (!arg.empty() && arg[0] == '-' && !isOption(arg)) {
            std::cerr << "qzregsvr: unknown option " << arg << "\n";
            break;
        }
    return usage();
}

int fail(const std::string& message) {
    std::cerr << "qzregsvr: " << message << "\n";
    return 1;
}

std::string hresultText(HRESULT hr) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
    return buf;
}

// Loads a library by its path (a bare name is taken relative to the current folder).
void* load(const std::string& path, std::string& error) {
    std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        error = "cannot load " + path + ": " + dlerror();
    return handle;
}

template <class F>
F symbol(void* handle, const char* name) {
    return reinterpret_cast<F>(dlsym(handle, name));
}

// What the library's entry point said of its failure (the thread's error information, which
// names the store and says why), else its code and the store.
std::string failureText(HRESULT hr) {
    qz::ComPtr<IErrorInfo> info;
    qz::Bstr description;
    if (GetErrorInfo(0, info.put()) == S_OK && info && SUCCEEDED(info->GetDescription(description.out())) &&
        !description.empty())
        return ": " + qz::toUtf8(description.view());
    return " with " + hresultText(hr) + " (store " + qz::registry::storePath() + ")";
}

// "registered LIB in STORE", "unregistered LIB from STORE", "LIB was not registered in STORE".
int callEntry(const std::string& path, const char* entry, const char* done, const char* where) {
    std::string error;
    void* handle = load(path, error);
    if (!handle)
        return fail(error);
    auto fn = symbol<HRESULT (*)()>(handle, entry);
    if (!fn)
        return fail(path + " has no " + entry + ": it is no component library");
    const HRESULT hr = fn();
    if (FAILED(hr))
        return fail(std::string(entry) + " of " + path + " failed" + failureText(hr));
    if (hr == S_FALSE && std::string(entry) == "DllUnregisterServer")
        std::cout << path << " was not registered in " << qz::registry::storePath() << "\n";
    else
        std::cout << done << " " << path << " " << where << " " << qz::registry::storePath() << "\n";
    return 0;
}

// The entries on standard output; which store was read, and how many it held, on standard error.
int list() {
    const std::string path = qz::registry::storePath();
    if (access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
        std::cerr << "qzregsvr: no store at " << path << ": nothing registered\n";
        return 0;
    }
    std::vector<qz::registry::Entry> entries;
    try {
        entries = qz::registry::readStoreFile(path);
    } catch (const std::runtime_error& e) {
        return fail(std::string("store ") + e.what());
    }
    for (const qz::registry::Entry& e : entries) {
        std::cout << e.kind;
        for (const std::string& f : e.fields)
            std::cout << '\t' << f;
        std::cout << '\n';
    }
    std::cerr << "qzregsvr: " << entries.size() << " entries in " << path << "\n";
    return 0;
}

// The system store takes the place of the user's for this run: the libraries' own
// registration entry points write to the store this process names.
int useSystemStore() {
    const std::string system = qz::registry::systemStorePath();
    if (system.empty())
        return fail("cannot tell where the system store is (the runtime library's file is unknown)");
    setenv("QZCOM_REGISTRY", system.c_str(), 1);
    return 0;
}

int typelib(const std::string& path) {
    std::string error;
    void* handle = load(path, error);
    if (!handle)
        return fail(error);
    auto fn = symbol<const qz::TypeLibrary* (*)()>(handle, "QzGetTypeLibrary");
    if (!fn)
        return fail(path + " has no QzGetTypeLibrary: it is no component library");
    const qz::TypeLibrary* lib = fn();
    if (!lib)
        return fail(path + " holds no type library");
    std::cout << qz::typeLibraryListing(*lib);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
            std::cout << usageText;
            return 0;
        }
        if (args.size() == 1 && args[0] == "--version") {
            std::cout << "qzregsvr " QZ_VERSION "\n";
            return 0;
        }
        if (args.size() == 2 && args[0] == "--typelib")
            return typelib(args[1]);
        if (!args.empty() && args[0] == "--system") {
            args.erase(args.begin());
            if (args.empty())
                return wrongCommandLine(args);
            if (const int status = useSystemStore(); status != 0)
                return status;
        }
        if (args.size() == 1 && args[0] == "--list")
            return list();
        if (args.size() == 2 && args[0] == "-u")
            return callEntry(args[1], "DllUnregisterServer", "unregistered", "from");
        if (args.size() == 1 && args[0][0] != '-')
            return callEntry(args[0], "DllRegisterServer", "registered", "in");
        return wrongCommandLine(args);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
