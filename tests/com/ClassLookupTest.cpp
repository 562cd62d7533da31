// Classes found by ProgID and CLSID among the loaded modules: without regard to case, the module
// loaded first before a later one, and never a class of a module that has gone or a name that
// has changed since an earlier look-up.

#include "TempStore.h"
#include "TestSupport.h"
#include "qzcom/Com.h"
#include "qzcom/Registry.h"

#include <filesystem>
#include <fstream>

namespace {

using qz::ClassEntry;
using qz::Module;

// A module of the test's own, as a library's registrations fill one.
struct TestModule {
    // The module is constructed with the address of this member, which gives each TestModule an
    // address of its own for as long as the module beside it exists.
    char anchor = 0;
    // Nothing in these tests enters the module in a list by hand: its classes are found once it is
    // constructed and no longer found after it is destroyed, so the lifetime of a TestModule
    // decides what a look-up sees.
    Module module{&anchor};

    void add(std::u16string name, const CLSID& clsid, std::uint32_t flags = qz::TypeFlags::Creatable,
             std::u16string progId = u"") {
        ClassEntry entry;
        entry.name = std::move(name);
        entry.clsid = clsid;
        entry.typeFlags = flags;
        entry.progId = std::move(progId);
        // Each entry makes the same kind of object, so the tests tell classes apart by CLSID or
        // name, not by what is created.
        entry.create = &qz::createInstanceOf<Counted>;
        module.addClass(std::move(entry));
    }
};

const CLSID First = qz::guid("{0A6F2B52-1D1B-4E55-9A31-7B4C2E1D9F01}");
const CLSID Second = qz::guid("{0A6F2B52-1D1B-4E55-9A31-7B4C2E1D9F02}");
const CLSID Third = qz::guid("{0A6F2B52-1D1B-4E55-9A31-7B4C2E1D9F03}");

// A look-up that fails comes back as CLSID{}, so a test can expect "not found" with the same
// comparison as a hit; the HRESULT is dropped.
CLSID clsidOf(const char16_t* progId) {
    CLSID clsid{};
    return CLSIDFromProgID(progId, &clsid) == S_OK ? clsid : CLSID{};
}

TEST(ClassLookup, ProgIdsMatchWithoutRegardToCaseAndFollowTheLibraryName) {
    TestModule lib;
    lib.add(u"Caff\u00e8", First);
    lib.add(u"Other", Second, qz::TypeFlags::Creatable, u"Given.ProgId");
    EXPECT_EQ(clsidOf(u"Caff\u00e8"), First); // no library name yet: the class name alone
    // Naming the library changes the ProgID of a class that was already looked up, so an answer
    // kept from the line before would now be out of date.
    lib.module.setTypeLibrary(u"LookupTest", qz::guid("{0A6F2B52-1D1B-4E55-9A31-7B4C2E1D9F00}"), {1, 0});
    // The accented letter differs in case too (U+00C8 against U+00E8), so folding ASCII letters
    // alone would miss this class.
    EXPECT_EQ(clsidOf(u"lookuptest.CAFF\u00c8"), First);
    EXPECT_EQ(clsidOf(u"LookupTest.Caff\u00e8"), First);
    EXPECT_EQ(clsidOf(u"Caff\u00e8"), CLSID{});
    // A ProgID given with the class is used as it stands, without the library name in front.
    EXPECT_EQ(clsidOf(u"given.progid"), Second);
    lib.add(u"Later", Third); // a class added after the look-ups
    EXPECT_EQ(clsidOf(u"LOOKUPTEST.later"), Third);
    EXPECT_EQ(lib.module.findClass(Third)->name, u"Later");
}

TEST(ClassLookup, TheModuleLoadedFirstWinsUntilItGoes) {
    // Held by pointer so that it can be destroyed while second still exists; the order of
    // construction is the load order the look-up follows.
    auto first = std::make_unique<TestModule>();
    first->add(u"Shared", First, qz::TypeFlags::Creatable, u"Lookup.Shared");
    TestModule second;
    second.add(u"Shared", Second, qz::TypeFlags::Creatable, u"Lookup.Shared");
    EXPECT_EQ(clsidOf(u"Lookup.Shared"), First);
    EXPECT_EQ(clsidOf(u"Lookup.Shared"), First); // asked again, as a host does
    // The repeated look-up gave an answer the chance to be remembered; with its module gone, First
    // must not come back.
    first.reset();
    EXPECT_EQ(clsidOf(u"Lookup.Shared"), Second);
}

TEST(ClassLookup, WithinAModuleTheClassAddedFirstWins) {
    TestModule lib;
    lib.add(u"Twin", First, qz::TypeFlags::Creatable, u"Lookup.Twin");
    // This ProgID differs from the one above in case only, and SameId below repeats the CLSID
    // First; in both clashes the later entry stays hidden.
    lib.add(u"TwinAgain", Second, qz::TypeFlags::Creatable, u"LOOKUP.TWIN");
    lib.add(u"SameId", First);
    EXPECT_EQ(clsidOf(u"lookup.twin"), First);
    EXPECT_EQ(lib.module.findProgId(u"LOOKUP.TWIN")->name, u"Twin");
    EXPECT_EQ(lib.module.findClass(First)->name, u"Twin");
}

TEST(ClassLookup, ACreateGivesWhatTheClassFactoryWouldGive) {
    TestModule lib;
    lib.add(u"Made", First, qz::TypeFlags::Creatable, u"Lookup.Made");
    lib.add(u"HandedOut", Second, 0, u"Lookup.HandedOut");
    qz::ComPtr<ICounted> made;
    ASSERT_EQ(CoCreateInstance(First, nullptr, CLSCTX_INPROC_SERVER, ICounted::iid, made.putVoid()), S_OK);
    // The single reference is the one made holds; the cast is valid because the entry creates a
    // Counted.
    EXPECT_EQ(static_cast<Counted*>(made.get())->refs(), 1u);
    // Starts as a non-null address, so that the null check below shows that the failing call
    // cleared it.
    void* none = &lib;
    EXPECT_EQ(CoCreateInstance(Second, nullptr, CLSCTX_INPROC_SERVER, ICounted::iid, &none),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(none, nullptr);
    qz::ComPtr<ICounted> outer = qz::make<Counted>();
    EXPECT_EQ(CoCreateInstance(First, outer.get(), CLSCTX_INPROC_SERVER, ICounted::iid, &none),
              CLASS_E_NOAGGREGATION);
    // The class is found and creatable, but its object has no IDispatch, hence a different code
    // from that of an unavailable class.
    EXPECT_EQ(CoCreateInstance(First, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &none), E_NOINTERFACE);
}

// A creation that fails says what was asked for and why it was not made, through every way in:
// createObject (error 429), CLSIDFromProgID and CoCreateInstance (their HRESULT, with the thread's
// error information). A library that creates in its own name keeps the platform's text.
TEST(ClassLookup, ACreationThatFailsSaysWhatWasAskedForAndWhy) {
    TempStore store;
    std::filesystem::create_directories(std::filesystem::path(store.path()).parent_path());
    const CLSID gone = qz::guid("{0A6F2B52-1D1B-4E55-9A31-7B4C2E1D9F0A}");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a look-up reads it.
    std::ofstream(store.path()) << qz::registry::storeText(
        {{"class", {qz::guidTextUtf8(gone), "Lookup.Gone", "/no/such/library.so", "Apartment"}}});
    TestModule lib;
    lib.add(u"HandedOut", Second, 0, u"Lookup.HandedOut");
    const std::vector<std::string> searched = qz::registry::searchedStores();
    ASSERT_EQ(searched.size(), 2u);
    const std::string stores = "(" + searched[0] + ", " + searched[1] + ")";
    const std::string unknown = qz::guidTextUtf8(Third);

    // Turns a failed creation into "number [source] description"; one that succeeds gives
    // "created", which equals none of the expected texts.
    const auto raised = [](auto&& create) {
        try {
            create();
        } catch (const qz::RuntimeError& e) {
            return std::to_string(e.number()) + " [" + utf8(e.source()) + "] " + utf8(e.description());
        }
        return std::string("created");
    };
    const auto hresult = [](HRESULT hr) { return std::to_string(qz::numberOf(hr)) + " [] "; };
    CLSID clsid{};
    qz::ComPtr<IUnknown> object;
    // The calls run while this array is initialised, row by row, and the loop below only compares.
    // The row that asks for lookup.gone expects Lookup.Gone: the message takes the spelling in the
    // store, not the caller's.
    const struct {
        std::string way;
        std::string raised;
        std::string expected;
    } cases[] = {
        {"createObject", raised([] { qz::createObject<IDispatch>(u"Lookup.Nowhere"); }),
         "429 [] cannot create Lookup.Nowhere: it is in none of the registration stores searched " + stores},
        {"createObject by CLSID", raised([] { qz::createObject<IDispatch>(Third); }),
         "429 [] cannot create " + unknown + ": it is in none of the registration stores searched " + stores},
        {"CLSIDFromProgID", raised([&] { qz::check(CLSIDFromProgID(u"Lookup.Nowhere", &clsid)); }),
         hresult(CO_E_CLASSSTRING) +
             "cannot create Lookup.Nowhere: it is in none of the registration stores "
             "searched " +
             stores},
        {"CoCreateInstance", raised([&] {
             qz::check(
                 CoCreateInstance(Third, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.putVoid()));
         }),
         hresult(REGDB_E_CLASSNOTREG) + "cannot create " + unknown +
             ": it is in none of the registration stores searched " + stores},
        {"a library that does not load", raised([] { qz::createObject<IDispatch>(u"lookup.gone"); }),
         "429 [] cannot create Lookup.Gone: its library does not load: /no/such/library.so: cannot open "
         "shared "
         "object file: No such file or directory"},
        {"a class that is not creatable", raised([] { qz::createObject<IDispatch>(u"Lookup.HandedOut"); }),
         "429 [] cannot create Lookup.HandedOut: the class is not creatable (its library makes it)"},
        {"in a library's name", raised([] { qz::createObject<IDispatch>(u"Lookup.Nowhere", u"QZ_VORTAK"); }),
         "429 [QZ_VORTAK] ActiveX component can't create object"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.raised, c.expected) << c.way;

    // a store passed over says why
    std::filesystem::remove(store.path());
    // A directory cannot be made where a file stands, so the store file is removed first. The path
    // then exists but holds no file, which the message must tell apart from a store without the
    // class.
    std::filesystem::create_directory(store.path());
    EXPECT_EQ(raised([] { qz::createObject<IDispatch>(u"Lookup.Nowhere"); }),
              "429 [] cannot create Lookup.Nowhere: it is in none of the registration stores searched (" +
                  store.path() + " is not a file, " + searched[1] + ")");
}

} // namespace
