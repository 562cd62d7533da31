// qzregsvr: registers component libraries in the registration store and prints their type
// libraries.
//
//   qzregsvr LIB.so            register (calls the library's DllRegisterServer)
//   qzregsvr -u LIB.so         unregister (DllUnregisterServer)
//   qzregsvr --list            print the store
//   qzregsvr --typelib LIB.so  print the library's type library (see qz::typeLibraryListing)
//
// Exit codes: 0 done, 1 failure (message on stderr), 2 usage.

#include "qzcom/Describe.h"
#include "qzcom/Guid.h"
#include "qzcom/Registry.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <iostream>
#include <string>

namespace {

int usage() {
    std::cerr
        << "usage: qzregsvr LIB.so | qzregsvr -u LIB.so | qzregsvr --list | qzregsvr --typelib LIB.so\n";
    return 2;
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

int callEntry(const std::string& path, const char* entry, const char* done) {
    std::string error;
    void* handle = load(path, error);
    if (!handle)
        return fail(error);
    auto fn = symbol<HRESULT (*)()>(handle, entry);
    if (!fn)
        return fail(path + " has no " + entry + ": it is no component library");
    const HRESULT hr = fn();
    if (FAILED(hr))
        return fail(std::string(entry) + " of " + path + " failed with " + hresultText(hr) + " (store " +
                    qz::registry::storePath() + ")");
    std::cout << done << " " << path << "\n";
    return 0;
}

int list() {
    for (const qz::registry::Entry& e : qz::registry::readStore()) {
        std::cout << e.kind;
        for (const std::string& f : e.fields)
            std::cout << '\t' << f;
        std::cout << '\n';
    }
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
    try {
        if (argc == 2 && std::strcmp(argv[1], "--list") == 0)
            return list();
        if (argc == 3 && std::strcmp(argv[1], "-u") == 0)
            return callEntry(argv[2], "DllUnregisterServer", "unregistered");
        if (argc == 3 && std::strcmp(argv[1], "--typelib") == 0)
            return typelib(argv[2]);
        if (argc == 2 && argv[1][0] != '-')
            return callEntry(argv[1], "DllRegisterServer", "registered");
        return usage();
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
