/*
 * Finds classes by CLSID or ProgID and creates their objects. Each Module enters a process-wide
 * list when constructed and leaves it when destroyed. A lookup by class or ProgID tries a small
 * cache of the thread, then the hash index of each loaded module, then the registration store,
 * whose library is loaded on demand. Modules, classes and library names raise classChanges as they
 * change, which is what empties the caches. The Co functions at the end are thin layers over these
 * lookups, and failures leave a description in the thread's error information.
 */
#include "qzcom/Module.h"

#include "ErrorDetails.h"
#include "HashTable.h"
#include "LibraryFile.h"
#include "qzcom/Guid.h"
#include "qzcom/Registry.h"
#include "qzcom/Text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <set>

namespace qz {

namespace {

// The modules of this process; never destroyed, since libraries unregister at exit.
struct Runtime {
    // Guards the list only. What a module holds is changed without it.
    std::mutex mutex;
    std::vector<Module*> modules;
};
Runtime& runtime() {
    static Runtime* r = new Runtime;
    return *r;
}

// Counts every change of the loaded classes: a module come or gone, a class or a library name added.
std::atomic<std::uint64_t> classChanges{0};

void addModule(Module* m) {
    std::lock_guard lock(runtime().mutex);
    runtime().modules.push_back(m);
    // Raised while the lock is held and after the list has changed, so a thread that sees the new
    // count and then takes the lock finds the new list.
    ++classChanges;
}
void removeModule(Module* m) {
    std::lock_guard lock(runtime().mutex);
    auto& list = runtime().modules;
    list.erase(std::remove(list.begin(), list.end(), m), list.end());
    // Also makes each thread drop its cached ClassEntry pointers at its next lookup; those of the
    // removed module would otherwise dangle.
    ++classChanges;
}

// The classes a thread found last among the loaded modules, by ProgID as it was written and by
// CLSID, while no class has changed since: a host creates the same few classes again and again.
struct RecentClasses {
    static constexpr std::size_t Size = 8;
    struct ByProgId {
        std::u16string progId;
        CLSID clsid{};
    };
    struct ByClsid {
        CLSID clsid{};
        const ClassEntry* entry = nullptr;
    };
    // The all-ones start value differs from the counter's first value, so the first lookup always
    // synchronises.
    std::uint64_t changes = ~std::uint64_t{0};
    std::array<ByProgId, Size> progIds;
    std::array<ByClsid, Size> clsids;
    // Running counters, reduced modulo Size on use: the ninth entry kept goes to slot 0 and
    // replaces the oldest.
    std::size_t nextProgId = 0, nextClsid = 0;

    // Has to run before the arrays are searched, as cached entries point into modules that may
    // have gone since.
    void forgetIfChanged() {
        const std::uint64_t now = classChanges.load(std::memory_order_acquire);
        if (now == changes)
            return;
        progIds.fill(ByProgId{});
        clsids.fill(ByClsid{});
        changes = now;
    }
    // Compares the exact spelling. A ProgID written in another case misses here, is found by the
    // module's index, and is then kept under that spelling too. The result points into the cache,
    // so it must be copied before the next keep.
    const CLSID* clsidOf(std::u16string_view progId) {
        forgetIfChanged();
        for (const ByProgId& known : progIds)
            if (!known.progId.empty() && known.progId == progId)
                return &known.clsid;
        return nullptr;
    }
    // If a class changes between the missed lookup and this call, changes still holds the older
    // count, so the next lookup drops what is stored here.
    void keep(std::u16string_view progId, const CLSID& clsid) {
        progIds[nextProgId++ % Size] = ByProgId{std::u16string(progId), clsid};
    }
    const ClassEntry* entryOf(const CLSID& clsid) {
        forgetIfChanged();
        for (const ByClsid& known : clsids)
            if (known.entry && known.clsid == clsid)
                return known.entry;
        return nullptr;
    }
    // Stores the pointer only; the entry stays the property of its module.
    void keep(const CLSID& clsid, const ClassEntry* entry) {
        clsids[nextClsid++ % Size] = ByClsid{clsid, entry};
    }
};
// One cache per thread, so hits need no lock.
thread_local RecentClasses recentClasses;

// Whether the class's factory is handed out: a class that is not creatable is made by its
// library only (directly there).
bool creatable(const ClassEntry& entry) {
    return (entry.typeFlags & TypeFlags::CanCreate) != 0;
}

// A new object of the class, as its class factory makes one.
HRESULT factoryCreate(const ClassEntry& entry, IUnknown* outer, REFIID riid, void** object) {
    // A non-null outer object asks for aggregation, which is refused here for ClassFactory and for
    // CoCreateInstance alike.
    if (outer)
        return CLASS_E_NOAGGREGATION;
    return entry.create(riid, object);
}

// Holds references to the module and the entry, not copies, so both must outlive the factory.
class ClassFactory : public Object<ClassFactory, IClassFactory> {
public:
    ClassFactory(Module& module, const ClassEntry& entry)
        : module_(module)
        , entry_(entry) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        return factoryCreate(entry_, outer, riid, object);
    }
    HRESULT LockServer(int lock) override {
        module_.lock(lock != 0);
        return S_OK;
    }

private:
    Module& module_;
    const ClassEntry& entry_;
};

template <class T>
void sortByName(std::vector<T>& list) {
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        // The lists sorted here hold either descriptions by value or pointers to them; the choice
        // is made at compile time.
        if constexpr (std::is_pointer_v<T>)
            return a->name < b->name;
        else
            return a.name < b.name;
    });
}

// Copies the 16 bytes into two halves, since a CLSID need not be aligned for 64-bit reads. The
// tables use only the low bits of the result, so the shift brings better mixed bits down to them.
std::size_t clsidHash(const CLSID& clsid) {
    std::uint64_t halves[2];
    std::memcpy(halves, &clsid, sizeof halves);
    return static_cast<std::size_t>((halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ULL)) >> 17);
}

// The loaded module that holds clsid, if any.
Module* loadedModuleOf(const CLSID& clsid) {
    // findClass may lock the module's index mutex while this lock is held. The order is therefore
    // runtime first, index second, and code that builds an index must not take the runtime lock.
    // The module returned is no longer protected by the lock.
    std::lock_guard lock(runtime().mutex);
    for (Module* m : runtime().modules)
        if (m->findClass(clsid))
            return m;
    return nullptr;
}

// The class of that CLSID in a loaded module, if any.
const ClassEntry* loadedClass(const CLSID& clsid) {
    // A hit avoids the lock and the walk over the modules. Misses are not cached, so an unknown
    // CLSID takes the full path each time.
    if (const ClassEntry* known = recentClasses.entryOf(clsid))
        return known;
    std::lock_guard lock(runtime().mutex);
    for (const Module* m : runtime().modules)
        if (const ClassEntry* e = m->findClass(clsid)) {
            recentClasses.keep(clsid, e);
            return e;
        }
    return nullptr;
}

// The class of that ProgID among the loaded modules, in the order they were loaded.
bool findLoadedProgId(std::u16string_view progId, CLSID& clsid) {
    if (const CLSID* known = recentClasses.clsidOf(progId)) {
        clsid = *known;
        return true;
    }
    // Computed once, before the lock, and used for every module's table.
    const std::uint32_t hash = nameHash(progId);
    std::lock_guard lock(runtime().mutex);
    for (const Module* m : runtime().modules)
        if (const ClassEntry* e = m->findProgId(progId, hash)) {
            clsid = e->clsid;
            recentClasses.keep(progId, clsid);
            return true;
        }
    return false;
}

// Sets the thread's error information of a creation that failed with hr: what was asked for and
// why it was not made ("cannot create NAME: WHY"). Returns hr.
template <class Why>
HRESULT creationFailed(HRESULT hr, std::u16string_view name, Why why) noexcept {
    // The reason arrives as a callable so that its text is built inside this try; running out of
    // memory there costs the description and not the HRESULT.
    try {
        setErrorInfo(hr, numberOf(hr), u"",
                     u"cannot create " + std::u16string(name) + u": " + fromUtf8(why()));
    } catch (const std::bad_alloc&) {
        SetErrorInfo(0, nullptr); // the failure still says hr, without a description
    }
    return hr;
}

HRESULT notRegistered(HRESULT hr, std::u16string_view name) noexcept {
    return creationFailed(hr, name, [] {
        return "it is in none of the registration stores searched (" + registry::searchedStoresText() + ")";
    });
}

HRESULT notCreatable(HRESULT hr, const CLSID& clsid, const ClassEntry& entry) noexcept {
    try {
        // The module is asked because a class without a ProgID of its own gets one made from the
        // library's name. If the module is no longer listed, the bare class name has to do.
        const Module* module = loadedModuleOf(clsid);
        return creationFailed(hr, module ? module->progIdOf(entry) : entry.name, [] {
            return std::string("the class is not creatable (its library makes it)");
        });
    } catch (const std::bad_alloc&) {
        return hr;
    }
}

// The loaded module of clsid, once the library the store names for it is loaded (and kept
// loaded): loading registers its classes.
HRESULT moduleFromStore(const CLSID& clsid, Module*& module) {
    // On S_OK module is set. Each failure of lookup or loading names its own reason: not
    // registered, library does not load, or library without the class.
    try {
        const std::optional<registry::ClassRecord> record = registry::findClass(clsid);
        if (!record)
            return notRegistered(REGDB_E_CLASSNOTREG, guidText(clsid));
        // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a later call,
        // and RTLD_LOCAL keeps the library's symbols out of the lookups of others. The handle is
        // dropped without dlclose, which is what keeps the library loaded.
        if (!dlopen(record->library.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            // dlerror gives a message once and then forgets it, so it is read a single time.
            const char* why = dlerror();
            return creationFailed(CO_E_DLLNOTFOUND, record->progId, [&] {
                return "its library does not load: " + (why ? std::string(why) : record->library);
            });
        }
        // Searched again because the modules of the new library have entered the list meanwhile. A
        // store entry can name a library that lacks the class, hence the test that follows.
        module = loadedModuleOf(clsid);
        if (!module)
            return creationFailed(CLASS_E_CLASSNOTAVAILABLE, record->progId, [&] {
                return "its library " + record->library + " holds no class " + guidTextUtf8(clsid);
            });
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace

Module::Module(const void* anchor)
    : path_(detail::libraryFile(anchor)) {
    // Comes after path_ is set, since the module is visible to other threads from here on.
    addModule(this);
}
Module::~Module() {
    removeModule(this);
}

// ProgIDs can contain the library name, so a new name raises libNameChanges_ to outdate the
// module's index, and classChanges to outdate the threads' caches.
void Module::setTypeLibrary(std::u16string_view name, const GUID& libid, Version version) {
    libName_ = std::u16string(name);
    ++libNameChanges_;
    ++classChanges;
    libid_ = libid;
    libVersion_ = version;
}
// Takes no lock, so it must not run while another thread looks up classes in this module. The
// grown list outdates the index by its count.
void Module::addClass(ClassEntry entry) {
    classes_.push_back(std::move(entry));
    ++classChanges;
}
// Keeps the address, so desc must live as long as the module.
void Module::addInterface(const InterfaceDesc& desc) {
    interfaces_.push_back(&desc);
}
void Module::addRecord(const RecordDesc& desc) {
    records_.push_back(&desc);
}

// Open-addressing tables of the classes by ProgID (hashed without regard to case) and by CLSID,
// for the classes and the type library name they were made for.
struct Module::ClassIndex {
    // Marks a free slot; real entries are positions in the class list and so never negative.
    static constexpr std::int32_t Free = -1;
    struct NameSlot {
        std::uint32_t hash = 0;
        std::int32_t entry = Free;
    };
    std::size_t classCount = 0;
    std::size_t libNameChanges = 0;
    std::vector<std::u16string> progIds; // per class
    std::vector<NameSlot> names;
    std::vector<std::int32_t> ids; // class per slot, or Free

    ClassIndex(const Module& module, const std::vector<ClassEntry>& classes)
        : classCount(classes.size())
        , libNameChanges(module.libNameChanges_)
        , names(detail::tableSize(classes.size()))
        , ids(detail::tableSize(classes.size()), Free) {
        // The table size is a power of two, so the mask acts as a modulo: 5 classes get 16 slots
        // and mask 15, and a probe past slot 15 goes on at slot 0.
        const std::size_t mask = names.size() - 1;
        for (std::size_t i = 0; i < classes.size(); ++i) {
            progIds.push_back(module.progIdOf(classes[i]));
            const std::uint32_t hash = nameHash(progIds.back());
            std::size_t slot = hash & mask;
            while (names[slot].entry != Free)
                slot = (slot + 1) & mask;
            names[slot] = NameSlot{hash, static_cast<std::int32_t>(i)};
            // The same position goes into the second table, which has the same size and so shares
            // the mask.
            slot = clsidHash(classes[i].clsid) & mask;
            while (ids[slot] != Free)
                slot = (slot + 1) & mask;
            ids[slot] = static_cast<std::int32_t>(i);
        }
    }

    // The count is enough to notice new classes because they are only ever appended.
    bool isFor(const Module& module) const {
        return classCount == module.classes_.size() && libNameChanges == module.libNameChanges_;
    }

    // Both give the first class that matches, as the classes were added: classes of one hash share
    // a probe sequence, and each took the first free slot on it, so a probe meets them in that order.
    std::int32_t findProgId(std::u16string_view progId, std::uint32_t hash) const {
        const std::size_t mask = names.size() - 1;
        for (std::size_t slot = hash & mask; names[slot].entry != Free; slot = (slot + 1) & mask) {
            const NameSlot& s = names[slot];
            // Different names can meet on one probe path; comparing the hashes first spares most
            // string comparisons.
            if (s.hash != hash)
                continue;
            const std::u16string& known = progIds[static_cast<std::size_t>(s.entry)];
            if (known == progId || sameName(known, progId)) // as written, as a rule
                return s.entry;
        }
        return Free;
    }

    // The table stores positions only, so classes must be the list the index was built from.
    std::int32_t findClass(const CLSID& clsid, const std::vector<ClassEntry>& classes) const {
        const std::size_t mask = ids.size() - 1;
        for (std::size_t slot = clsidHash(clsid) & mask; ids[slot] != Free; slot = (slot + 1) & mask)
            if (classes[static_cast<std::size_t>(ids[slot])].clsid == clsid)
                return ids[slot];
        return Free;
    }
};

// Gives the current index, building it when needed. The usual path is one atomic load without a
// lock; an outdated index is replaced under the mutex.
const Module::ClassIndex& Module::classIndex() const {
    const ClassIndex* index = index_.load(std::memory_order_acquire);
    if (index && index->isFor(*this))
        return *index;
    std::lock_guard lock(indexMutex_);
    // Read again because another thread may have built the index while this one waited. The mutex
    // already orders the two, so a relaxed load will do.
    index = index_.load(std::memory_order_relaxed);
    if (!index || !index->isFor(*this)) {
        // Outdated indexes stay in the list, since another thread may still be probing one.
        indexes_.push_back(std::make_unique<const ClassIndex>(*this, classes_));
        index = indexes_.back().get();
        index_.store(index, std::memory_order_release);
    }
    return *index;
}

const ClassEntry* Module::findClass(const CLSID& clsid) const {
    const std::int32_t found = classIndex().findClass(clsid, classes_);
    return found == ClassIndex::Free ? nullptr : &classes_[static_cast<std::size_t>(found)];
}

const ClassEntry* Module::findProgId(std::u16string_view progId) const {
    return findProgId(progId, nameHash(progId));
}

const ClassEntry* Module::findProgId(std::u16string_view progId, std::uint32_t hash) const {
    const std::int32_t found = classIndex().findProgId(progId, hash);
    return found == ClassIndex::Free ? nullptr : &classes_[static_cast<std::size_t>(found)];
}

// An explicit ProgID wins. Otherwise library Shop and class Cart give "Shop.Cart", and without a
// library name just "Cart".
std::u16string Module::progIdOf(const ClassEntry& entry) const {
    if (!entry.progId.empty())
        return entry.progId;
    return libName_.empty() ? entry.name : libName_ + u"." + entry.name;
}

const TypeLibrary& Module::typeLibrary() const {
    // Built on the first call and fixed from then on: classes or interfaces added later do not
    // appear. If building throws, call_once lets the next call try again.
    std::call_once(built_, [this] {
        auto lib = std::make_unique<TypeLibrary>();
        lib->name = libName_;
        lib->libid = libid_;
        lib->version = libVersion_;
        // Starts from a copy, so that the interfaces found through the classes do not end up in
        // interfaces_.
        std::vector<const InterfaceDesc*> interfaces = interfaces_;
        for (const ClassEntry& e : classes_) {
            CoclassDesc c;
            c.name = e.name;
            c.clsid = e.clsid;
            c.typeFlags = e.typeFlags;
            c.progId = progIdOf(e);
            c.version = e.version;
            c.interfaces = e.interfaces;
            // The first interface listed for a class counts as its default, so the order in the
            // entry matters.
            c.defaultInterface = e.interfaces.empty() ? nullptr : e.interfaces.front();
            lib->coclasses.push_back(std::move(c));
            for (const InterfaceDesc* i : e.interfaces)
                if (i->library.empty() || i->library == libName_)
                    interfaces.push_back(i);
        }
        for (const InterfaceDesc* i : interfaces) {
            // An interface used by two classes is collected twice; the IID decides, and the first
            // one met stays.
            const bool seen = std::any_of(lib->interfaces.begin(), lib->interfaces.end(),
                                          [&](const InterfaceDesc* j) { return j->iid == i->iid; });
            if (!seen)
                lib->interfaces.push_back(i);
        }
        lib->records = records_;
        sortByName(lib->coclasses);
        sortByName(lib->interfaces);
        sortByName(lib->records);
        // Assigned last, so a throw on the way leaves no half-built library behind.
        typeLib_ = std::move(lib);
    });
    return *typeLib_;
}

HRESULT Module::getClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const ClassEntry* entry = findClass(clsid);
    if (!entry)
        return CLASS_E_CLASSNOTAVAILABLE;
    // The class exists, but its factory is withheld; the description says so, while the code is
    // that of an unknown class.
    if (!creatable(*entry))
        return notCreatable(CLASS_E_CLASSNOTAVAILABLE, clsid, *entry);
    return boundary([&] {
        ComPtr<ClassFactory> factory = make<ClassFactory>(*this, *entry);
        // The local reference ends with this scope, so the caller's reference from QueryInterface
        // is what keeps the factory alive.
        return factory->QueryInterface(riid, object);
    });
}

// Returns a copy, so callers can walk the modules without holding the lock.
std::vector<Module*> loadedModules() {
    std::lock_guard lock(runtime().mutex);
    return runtime().modules;
}

const Module* moduleOfClass(const CLSID& clsid) {
    return loadedModuleOf(clsid);
}

// The CLSID of a ProgID: among the loaded modules, then in the registration store.
HRESULT clsidOfProgId(std::u16string_view progId, CLSID& clsid) {
    // Loaded classes come first, so a store entry of the same ProgID is not consulted while one is
    // loaded.
    if (findLoadedProgId(progId, clsid))
        return S_OK;
    try {
        if (auto record = registry::findProgId(progId)) {
            clsid = record->clsid;
            return S_OK;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return notRegistered(CO_E_CLASSSTRING, progId);
}

HRESULT createByProgId(std::u16string_view progId, REFIID riid, void** object) {
    CLSID clsid{};
    const HRESULT hr = clsidOfProgId(progId, clsid);
    if (FAILED(hr))
        return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, riid, object);
}

HRESULT classFactoryByProgId(std::u16string_view progId, IClassFactory** factory) {
    if (!factory)
        return E_POINTER;
    *factory = nullptr;
    CLSID clsid{};
    const HRESULT hr = clsidOfProgId(progId, clsid);
    if (FAILED(hr))
        return hr;
    return CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                            reinterpret_cast<void**>(factory));
}

// Never returns: it always throws the general creation error under the given source.
void cannotCreate(std::u16string_view source) {
    throw RuntimeError(err::CantCreateObject, std::u16string(source), errorText(err::CantCreateObject));
}

void cannotCreate(std::u16string_view source, std::u16string_view name, HRESULT hr) {
    std::u16string told, why;
    // Runs even if a source is given, so the thread's details for hr are used up either way.
    const bool explained = FAILED(hr) && detail::takeErrorDetails(hr, told, why);
    if (!source.empty())
        cannotCreate(source);
    // For name Shop.Cart and REGDB_E_CLASSNOTREG without details this gives "cannot create
    // Shop.Cart: Class not registered"; a successful hr leaves out the part after the name.
    if (!explained)
        why = u"cannot create " + std::u16string(name) + (FAILED(hr) ? u": " + errorText(numberOf(hr)) : u"");
    throw RuntimeError(err::CantCreateObject, u"", std::move(why));
}

namespace detail {

std::string libraryFile(const void* anchor) {
    Dl_info info{};
    if (!dladdr(anchor, &info) || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    // Where the path cannot be resolved, the name the loader knows is returned instead.
    if (realpath(info.dli_fname, resolved))
        return resolved;
    return info.dli_fname;
}

HRESULT registerModule(Module& module) {
    try {
        const std::vector<registry::Entry> entries = registry::entriesOf(module);
        return registry::update(entries, entries);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT unregisterModule(Module& module) {
    try {
        std::size_t removed = 0;
        const HRESULT hr = registry::update(registry::entriesOf(module), {}, &removed);
        // S_FALSE tells the caller that the update succeeded but there was nothing to remove.
        return SUCCEEDED(hr) && removed == 0 ? S_FALSE : hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace detail

} // namespace qz

namespace {
// Counts the open CoInitialize calls of this thread.
thread_local int apartmentDepth = 0;
}

HRESULT CoInitialize(void*) {
    // The first call gives S_OK and nested ones S_FALSE. Both are successes and both raise the
    // depth, so each needs its CoUninitialize.
    return apartmentDepth++ == 0 ? S_OK : S_FALSE;
}
HRESULT CoInitializeEx(void* reserved, DWORD) {
    return CoInitialize(reserved);
}
void CoUninitialize() {
    // A surplus call leaves the depth at zero, so the next CoInitialize still counts as the first.
    if (apartmentDepth > 0)
        --apartmentDepth;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    qz::Module* m = qz::loadedModuleOf(clsid);
    if (!m) {
        // On success m is set, so the call below has a module on either path.
        if (const HRESULT hr = qz::moduleFromStore(clsid, m); FAILED(hr))
            return hr;
    }
    return m->getClassObject(clsid, riid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // A class of a library already loaded is made as its class factory would make it.
    if (const qz::ClassEntry* entry = qz::loadedClass(clsid))
        return qz::creatable(*entry) ? qz::factoryCreate(*entry, outer, riid, object)
                                     : qz::notCreatable(CLASS_E_CLASSNOTAVAILABLE, clsid, *entry);
    // Reached only when no loaded module has the class; CoGetClassObject then loads its library
    // from the store.
    qz::ComPtr<IClassFactory> factory;
    const HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.putVoid());
    if (FAILED(hr))
        return hr;
    return factory->CreateInstance(outer, riid, object);
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (!progId || !clsid)
        return E_INVALIDARG;
    return qz::clsidOfProgId(progId, *clsid);
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
    if (!progId)
        return E_INVALIDARG;
    *progId = nullptr;
    // Stays empty if no loaded module has the class, and that is what sends the search on to the
    // store.
    std::u16string text;
    for (qz::Module* m : qz::loadedModules())
        if (const qz::ClassEntry* e = m->findClass(clsid)) {
            text = m->progIdOf(*e);
            break;
        }
    if (text.empty()) {
        auto record = qz::registry::findClass(clsid);
        if (!record)
            return REGDB_E_CLASSNOTREG;
        text = record->progId;
    }
    *progId = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    // The text is allocated as a BSTR and belongs to the caller.
    return *progId ? S_OK : E_OUTOFMEMORY;
}
