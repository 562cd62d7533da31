#pragma once
// Classes and modules. Every component library has one class table (qz::Module), filled at
// load by static registration objects, and exports DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer, DllUnregisterServer and QzGetTypeLibrary through QZ_COM_LIBRARY().
//
//   static const qz::TypeLibRegistration typeLib{u"LumvekLogger", qz::guid("{...}"), {1, 0}};
//   static const qz::ClassRegistration<LogHandler> cls{u"LogHandler", qz::guid("{...}")};
//   static const qz::RecordRegistration<errStruct> rec;
//   QZ_COM_LIBRARY()   // once per library, in one source file
//
// Creation: CoCreateInstance / CLSIDFromProgID look among the libraries already loaded, then
// in the registration store, whose library they load and keep loaded. A creation that fails
// leaves the thread's error information saying what was asked for and why it was not made:
// "cannot create NAME: it is in none of the registration stores searched (STORE, ...)", or
// "cannot create NAME: its library does not load: REASON".

#include "qzcom/Guid.h"
#include "qzcom/Object.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD model);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID riid, void** object);
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
HRESULT ProgIDFromCLSID(REFCLSID clsid,
                        LPOLESTR* progId); // *progId is a BSTR here; free it with SysFreeString

namespace qz {

struct ClassEntry {
    std::u16string name;
    CLSID clsid{};
    std::uint32_t typeFlags = TypeFlags::Creatable;
    std::u16string progId; // empty: type library name + "." + class name
    Version version;
    std::vector<const InterfaceDesc*> interfaces; // the default interface first
    HRESULT (*create)(REFIID riid, void** object) = nullptr;
    std::u16string threading = u"Apartment";
};

struct ClassOptions {
    std::u16string progId;
    Version version;
};

class Module {
public:
    explicit Module(const void* anchor); // an address inside the library, to find its file
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    void setTypeLibrary(std::u16string_view name, const GUID& libid, Version version);
    void addClass(ClassEntry entry);
    void addInterface(const InterfaceDesc& desc);
    void addRecord(const RecordDesc& desc);

    // Both look the class up in an index made once (again after a class was added).
    const ClassEntry* findClass(const CLSID& clsid) const;
    const ClassEntry* findProgId(std::u16string_view progId) const; // case ignored
    // The same with the ProgID's nameHash, for a caller that asks several modules.
    const ClassEntry* findProgId(std::u16string_view progId, std::uint32_t hash) const;
    std::u16string progIdOf(const ClassEntry& entry) const;
    const std::vector<ClassEntry>& classes() const { return classes_; }
    // The type library as data, coclasses, interfaces and records each sorted by name.
    const TypeLibrary& typeLibrary() const;
    const std::string& path() const { return path_; } // the library's file

    HRESULT getClassObject(REFCLSID clsid, REFIID riid, void** object);
    void lock(bool on) { locks_.fetch_add(on ? 1 : -1); }
    long locks() const { return locks_.load(); }

private:
    std::u16string libName_;
    GUID libid_{};
    Version libVersion_;
    std::vector<ClassEntry> classes_;
    std::vector<const InterfaceDesc*> interfaces_;
    std::vector<const RecordDesc*> records_;
    std::string path_;
    std::atomic<long> locks_{0};
    mutable std::once_flag built_;
    mutable std::unique_ptr<TypeLibrary> typeLib_;

    // Read without a lock; made again under indexMutex_ when a class or the library's name was
    // added since. An index replaced is kept until the module goes (a reader may still use it).
    struct ClassIndex;
    const ClassIndex& classIndex() const;
    std::size_t libNameChanges_ = 0;
    mutable std::mutex indexMutex_;
    mutable std::atomic<const ClassIndex*> index_{nullptr};
    mutable std::vector<std::unique_ptr<const ClassIndex>> indexes_;
};

namespace detail {
// The class table of the library (or program) this is compiled into.
[[gnu::visibility("hidden")]] inline Module& thisModule() {
    static const char anchor = 0;
    static Module module(&anchor);
    return module;
}
HRESULT registerModule(Module& module); // into the registration store
// From the registration store; S_FALSE when the store held none of its entries.
HRESULT unregisterModule(Module& module);
} // namespace detail

// The libraries loaded in this process that hold classes.
std::vector<Module*> loadedModules();
const Module* moduleOfClass(const CLSID& clsid);

template <class T>
struct InterfacesOf;
template <class... I>
struct InterfacesOf<TypeList<I...>> {
    static std::vector<const InterfaceDesc*> get() {
        std::vector<const InterfaceDesc*> list;
        auto add = [&]<class J>() {
            if constexpr (DescribedInterface<J>)
                list.push_back(&J::describe());
        };
        (add.template operator()<I>(), ...);
        return list;
    }
};

template <class T>
HRESULT createInstanceOf(REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return boundary([&] {
        ComPtr<T> p = make<T>();
        return p->QueryInterface(riid, object);
    });
}

// The registrations are hidden like thisModule(): each library must run its own copy, or an
// unoptimised build would let the loader bind one library's registration to another's module.

// Enters class T in this library's class table.
template <class T>
struct [[gnu::visibility("hidden")]] ClassRegistration {
    ClassRegistration(std::u16string_view name, const CLSID& clsid,
                      std::uint32_t typeFlags = TypeFlags::Creatable, ClassOptions options = {}) {
        ClassEntry e;
        e.name = std::u16string(name);
        e.clsid = clsid;
        e.typeFlags = typeFlags;
        e.progId = std::move(options.progId);
        e.version = options.version;
        e.interfaces = InterfacesOf<typename T::Interfaces>::get();
        e.create = &createInstanceOf<T>;
        detail::thisModule().addClass(std::move(e));
    }
};

struct [[gnu::visibility("hidden")]] TypeLibRegistration {
    TypeLibRegistration(std::u16string_view name, const GUID& libid, Version version = {}) {
        detail::thisModule().setTypeLibrary(name, libid, version);
    }
};

// An interface of this library that no class of it implements (or lists).
template <DescribedInterface I>
struct [[gnu::visibility("hidden")]] InterfaceRegistration {
    InterfaceRegistration() { detail::thisModule().addInterface(I::describe()); }
};

template <DescribedRecord R>
struct [[gnu::visibility("hidden")]] RecordRegistration {
    RecordRegistration() { detail::thisModule().addRecord(R::describe()); }
};

// Creates a class by ProgID (case ignored) or CLSID. Failure raises RuntimeError 429. Without a
// source (a host) its description says what was asked for and why it was not made, as the
// failed creation's error information tells. With a source it is raised as the platform's
// CreateObject raises it inside a library, in that library's name: the platform's text
// "ActiveX component can't create object", which the libraries' logs show.
HRESULT createByProgId(std::u16string_view progId, REFIID riid, void** object);
// The class factory of a class by ProgID (case ignored), for callers that make many objects of
// one class: CLSIDFromProgID, then CoGetClassObject.
HRESULT classFactoryByProgId(std::u16string_view progId, IClassFactory** factory);
[[noreturn]] void cannotCreate(std::u16string_view source);
// The error 429 of a creation of name that gave hr, as createObject raises it.
[[noreturn]] void cannotCreate(std::u16string_view source, std::u16string_view name, HRESULT hr);
template <ComInterface T>
ComPtr<T> createObject(std::u16string_view progId, std::u16string_view source = u"") {
    ComPtr<T> p;
    if (const HRESULT hr = createByProgId(progId, T::iid, p.putVoid()); FAILED(hr) || !p)
        cannotCreate(source, progId, hr);
    return p;
}
template <ComInterface T>
ComPtr<T> createObject(const CLSID& clsid, std::u16string_view source = u"") {
    ComPtr<T> p;
    if (const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, T::iid, p.putVoid());
        FAILED(hr) || !p)
        cannotCreate(source, guidText(clsid), hr);
    return p;
}

} // namespace qz

#define QZ_COM_EXPORT extern "C" __attribute__((visibility("default")))

// The exports of a component library; place once in one of its source files.
#define QZ_COM_LIBRARY()                                                                                     \
    QZ_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {                    \
        return ::qz::detail::thisModule().getClassObject(clsid, riid, object);                               \
    }                                                                                                        \
    QZ_COM_EXPORT HRESULT DllCanUnloadNow() {                                                                \
        return ::qz::detail::liveObjects().load() == 0 && ::qz::detail::thisModule().locks() == 0 ? S_OK     \
                                                                                                  : S_FALSE; \
    }                                                                                                        \
    QZ_COM_EXPORT HRESULT DllRegisterServer() {                                                              \
        return ::qz::detail::registerModule(::qz::detail::thisModule());                                     \
    }                                                                                                        \
    QZ_COM_EXPORT HRESULT DllUnregisterServer() {                                                            \
        return ::qz::detail::unregisterModule(::qz::detail::thisModule());                                   \
    }                                                                                                        \
    QZ_COM_EXPORT const ::qz::TypeLibrary* QzGetTypeLibrary() {                                              \
        return &::qz::detail::thisModule().typeLibrary();                                                    \
    }
