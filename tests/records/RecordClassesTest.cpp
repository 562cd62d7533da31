// Every record class of the library, checked through its definition table: its identity as the
// type library and the registration store show it, creation, late-bound names, the holding of
// wrappers and Variant values, the versioned interfaces and the types of like-named properties.
// The values are the real wrappers of Tessaro.so, created by ProgID as a host creates them.

#include "RecordClassTable.h"
#include "RecordTestSupport.h"
#include "qzcom/Guid.h"
#include "qzcom/Registry.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace qz::test {
namespace {

// The lowest identifier of a class. Numbers count down along the property order, so the last
// property has this one and, of three properties, the first has 0x68030002.
constexpr DISPID firstDispid = 0x68030000;

// The type is the wrapper's name as the table gives it: wrappedLong is created as
// "Tessaro.wrappedLong".
ComPtr<IDispatch> newWrapper(std::u16string_view type) {
    return createObject<IDispatch>(u"Tessaro." + std::u16string(type));
}

// COM guarantees that queries for IUnknown on one object give the same pointer, while its other
// interface pointers may differ. Comparing these results therefore compares objects.
ComPtr<IUnknown> identity(IUnknown* object) {
    return queryInterface<IUnknown>(object);
}

// What a property holds, read through its slot: the wrapper's identity, or the Variant itself.
struct Held {
    // The property's kind decides which of the two is filled. The other stays null or Empty, so
    // sameHeld() can compare both without knowing the kind.
    ComPtr<IUnknown> object;
    Variant value;
};
Held readSlot(IUnknown* record, const DeclaredProperty& p) {
    Held held;
    if (p.kind == PropertyKind::Object) {
        IUnknown* raw = nullptr;
        EXPECT_EQ(p.getObject(record, &raw), S_OK);
        held.object = identity(raw);
        // getObject handed over a reference and held.object has its own, so this one is given
        // back. Otherwise each read would leave the wrapper's count one too high for the tests
        // that check counts.
        if (raw)
            raw->Release();
    } else {
        EXPECT_EQ(p.getVariant(record, held.value.out()), S_OK);
    }
    return held;
}
// Objects are equal when they are the same object; Variants when their type and their text agree.
bool sameHeld(const Held& a, const Held& b) {
    if (a.object.get() != b.object.get() || a.value.vt() != b.value.vt())
        return false;
    // The types are equal by now, so testing one value for Empty covers both. Object properties
    // end here too, as their values are Empty on both sides.
    return a.value.isEmpty() || a.value.toString() == b.value.toString();
}

// ASCII lower case, as upper() of the support header.
std::u16string lower(std::u16string_view text) {
    std::u16string s(text);
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

// "0xb" for type flags, "0x68030005" for dispatch identifiers, as the listing writes them.
std::string flagsText(std::uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", value);
    return buf;
}
std::string dispidText(DISPID value) {
    char buf[16];
    // DISPID is signed while %X takes an unsigned number, hence the cast. The width of eight fills
    // up with zeros, so 5 would give 0x00000005.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<std::uint32_t>(value));
    return buf;
}
std::string versionText(Version v) {
    return std::to_string(v.majorVersion) + "." + std::to_string(v.minorVersion);
}

// --- the type library as qzregsvr prints it -------------------------------------------------

using Fields = std::vector<std::string>;

// Runs the tool in a child process and splits its output into lines of tab-separated fields. When
// the process cannot be started the result is empty, which the type library test reports before it
// compares anything. The quotes in the command let the paths contain spaces.
std::vector<Fields> runListing() {
    const std::string command =
        std::string("'") + QZ_TEST_REGSVR + "' --typelib '" + QZ_TEST_VORTAK_LIBRARY + "'";
    // Calls pclose on each way out of the function. A unique_ptr does not call its deleter for a
    // null pointer, so a failed popen needs no special case.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    std::vector<Fields> lines;
    if (!pipe)
        return lines;
    // The whole output is collected before it is split, so a line that crosses the end of one
    // buffer stays in one piece.
    std::string text;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe.get()))
        text.append(buf, n);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        Fields fields;
        std::size_t start = 0;
        // Adds the fields that are followed by a tab; the push_back after the loop adds the last
        // one, even when it is empty. "a\tb\t" gives "a", "b" and "", and the rows of getters need
        // that empty last field.
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        lines.push_back(std::move(fields));
    }
    return lines;
}

// Rows are stored whole, with their kind at index 0, so a test can compare a complete row at once.
// In a member row, index 1 is the interface and index 2 the property.
struct Listing {
    std::map<std::string, Fields> coclasses;            // by name
    std::map<std::string, Fields> interfaces;           // by name
    std::map<std::string, std::vector<Fields>> members; // by interface, in slot order
    std::map<std::string, Fields> aliases;              // by name
};
// Parsed on first use and then shared by the tests that read it, so the tool runs once in the
// process.
const Listing& listing() {
    static const Listing parsed = [] {
        Listing l;
        for (Fields& f : runListing()) {
            // Index 1 is the key in each map, so a shorter row cannot be stored.
            if (f.size() < 2)
                continue;
            // Rows of another kind match no branch and are dropped. Member rows are appended in
            // the order printed, which the pairing of get and put in the test below depends on.
            if (f[0] == "coclass")
                l.coclasses[f[1]] = f;
            else if (f[0] == "interface")
                l.interfaces[f[1]] = f;
            else if (f[0] == "member")
                l.members[f[1]].push_back(f);
            else if (f[0] == "alias")
                l.aliases[f[1]] = f;
        }
        return l;
    }();
    return parsed;
}

TEST(RecordClasses, TheTableHoldsEveryClassOfTheLibrary) {
    // The other tests loop over this table, so a class lost from it would go untested without a
    // failure. The fixed count prevents that.
    EXPECT_EQ(declaredClasses().size(), 34u);
    std::set<std::u16string> names;
    std::set<std::string> creatableOnly;
    for (const DeclaredClass& c : declaredClasses()) {
        // insert() reports whether the name was new. Lower case makes two names that differ only
        // in case a duplicate, because a ProgID is found in any case.
        EXPECT_TRUE(names.insert(lower(c.name)).second) << utf8(c.name);
        EXPECT_TRUE(c.typeFlags == 0xb || c.typeFlags == 0x2) << utf8(c.name);
        if (c.typeFlags == 0x2)
            creatableOnly.insert(utf8(c.name));
    }
    EXPECT_EQ(creatableOnly,
              (std::set<std::string>{"AltraPrestazioneClinica", "DatiPraticaPerStampa", "PraticaDebitoria",
                                     "PrevenzioneCuraVigilanza", "PrevenzioneCuraVigilanzaLight",
                                     "PromozionePrevenzioneCura", "VisitaDebitoInformativo"}));
}

// Whole rows are compared, so the order of the listing's columns and the way it writes numbers are
// checked along with the values.
TEST(RecordClasses, TheTypeLibraryListsEveryClassAsItsDefinitionDeclaresIt) {
    const Listing& l = listing();
    // Stops here with the tool's path when there is no output, so that a tool that did not run is
    // not reported as missing classes.
    ASSERT_FALSE(l.coclasses.empty()) << "no listing from " << QZ_TEST_REGSVR;
    for (const DeclaredClass& c : declaredClasses()) {
        SCOPED_TRACE(utf8(c.name));
        const std::string name = utf8(c.name);
        const std::string iface = utf8(c.interfaceName());

        ASSERT_TRUE(l.coclasses.count(name));
        EXPECT_EQ(l.coclasses.at(name), (Fields{"coclass", name, guidTextUtf8(c.clsid),
                                                flagsText(c.typeFlags), utf8(c.progId()), iface}));
        ASSERT_TRUE(l.interfaces.count(iface));
        EXPECT_EQ(l.interfaces.at(iface),
                  (Fields{"interface", iface, guidTextUtf8(c.iid), "0x11d0", versionText(c.version)}));

        // get then put of every property, in table order, both under the property's dispid
        ASSERT_TRUE(l.members.count(iface));
        const std::vector<Fields>& members = l.members.at(iface);
        // Each property takes two rows, its get at 2 * i and its put at 2 * i + 1, so the property
        // at index 3 has rows 6 and 7. This check keeps those indexes in range.
        ASSERT_EQ(members.size(), 2 * c.properties.size());
        std::set<DISPID> dispids;
        for (std::size_t i = 0; i < c.properties.size(); ++i) {
            const DeclaredProperty& p = c.properties[i];
            SCOPED_TRACE(utf8(p.name));
            const std::string dispid = dispidText(p.dispid);
            const bool object = p.kind == PropertyKind::Object;
            EXPECT_EQ(members[2 * i], (Fields{"member", iface, utf8(p.name), dispid, "get", ""}));
            const Fields& put = members[2 * i + 1];
            // The row is read by index up to put[5], so its size must be certain first.
            ASSERT_EQ(put.size(), 6u);
            EXPECT_EQ(put[2], utf8(p.name));
            EXPECT_EQ(put[3], dispid);
            // An object property is assigned by reference and takes a pointer, as in
            // "RHS:wrappedString*:in". A Variant property is assigned by value and gives
            // "RHS:VARIANT:in".
            EXPECT_EQ(put[4], object ? "set" : "let");
            EXPECT_EQ(put[5], "RHS:" + utf8(p.type) + (object ? "*" : "") + ":in");
            EXPECT_TRUE(dispids.insert(p.dispid).second) << "dispid used twice";
        }

        // Counts the listed aliases that lead to this interface, each comparison adding 0 or 1. An
        // alias that the library has and the table lacks is found this way; the loop after it
        // finds the opposite case.
        std::size_t aliasesOfClass = 0;
        for (const auto& [aliasName, fields] : l.aliases)
            aliasesOfClass += fields.size() > 3 && fields[3] == iface;
        EXPECT_EQ(aliasesOfClass, c.aliases.size());
        for (const DeclaredAlias& a : c.aliases) {
            ASSERT_TRUE(l.aliases.count(utf8(a.name))) << utf8(a.name);
            EXPECT_EQ(l.aliases.at(utf8(a.name)),
                      (Fields{"alias", utf8(a.name), guidTextUtf8(a.iid), iface, versionText(a.version)}));
        }
    }
}

TEST(RecordClasses, DispatchIdentifiersFollowTheRuleOutsideTheVersionedClasses) {
    for (const DeclaredClass& c : declaredClasses()) {
        if (!c.aliases.empty())
            continue; // earlier versions keep theirs: see the versioned interfaces below
        SCOPED_TRACE(utf8(c.name));
        // The count is converted to DISPID so that the formula stays in one signed type. With n =
        // 3 the loop expects firstDispid + 2, + 1 and + 0.
        const auto n = static_cast<DISPID>(c.properties.size());
        for (DISPID i = 1; i <= n; ++i)
            EXPECT_EQ(c.properties[static_cast<std::size_t>(i - 1)].dispid, firstDispid + (n - i));
    }
}

// Reads the registration store as it stands and registers nothing itself, so the library must have
// been registered before the test runs.
TEST(RecordClasses, RegistrationEntersEveryClassAndEveryInterfaceIdentity) {
    std::map<std::string, Fields> classes, interfaces;
    std::string libid;
    for (const registry::Entry& e : registry::readStore()) {
        if (e.fields.empty())
            continue;
        // Class and interface entries are keyed by their GUID text in field 0. The type library is
        // found by its name in field 1, and its identity is kept because each interface entry must
        // name it.
        if (e.kind == "class")
            classes[e.fields[0]] = e.fields;
        else if (e.kind == "interface")
            interfaces[e.fields[0]] = e.fields;
        else if (e.kind == "typelib" && e.fields.size() > 1 && e.fields[1] == "QZ_VORTAK")
            libid = e.fields[0];
    }
    ASSERT_FALSE(libid.empty()) << "QZ_VORTAK is not registered in " << registry::storePath();
    for (const DeclaredClass& c : declaredClasses()) {
        SCOPED_TRACE(utf8(c.name));
        const std::string clsid = guidTextUtf8(c.clsid);
        ASSERT_TRUE(classes.count(clsid));
        const Fields& entry = classes.at(clsid);
        ASSERT_EQ(entry.size(), 4u);
        EXPECT_EQ(entry[1], utf8(c.progId()));
        // Compares the files and not the texts of the paths, so a link or a differently written
        // path to the same library is accepted.
        EXPECT_TRUE(std::filesystem::equivalent(entry[2], QZ_TEST_VORTAK_LIBRARY)) << entry[2];
        EXPECT_EQ(entry[3], "Apartment");

        // The current interface and the earlier identities go into one list, because each of them
        // needs a store entry with its own name and the same type library.
        std::vector<std::pair<IID, std::string>> identities{{c.iid, utf8(c.interfaceName())}};
        for (const DeclaredAlias& a : c.aliases)
            identities.emplace_back(a.iid, utf8(a.name));
        for (const auto& [iid, name] : identities) {
            ASSERT_TRUE(interfaces.count(guidTextUtf8(iid))) << name;
            EXPECT_EQ(interfaces.at(guidTextUtf8(iid)), (Fields{guidTextUtf8(iid), name, libid}));
        }
    }
}

// --- creation and identity -------------------------------------------------------------------

TEST(RecordClasses, EachIsCreatedByProgIdInAnyCaseAndByClassIdentityAsANewRecord) {
    for (const DeclaredClass& c : declaredClasses()) {
        SCOPED_TRACE(utf8(c.name));
        // Keeps the records alive until they are compared. If one were released early, a later one
        // could be created at the same address and look like the same record.
        std::vector<ComPtr<IUnknown>> made;
        for (const std::u16string& progId : {c.progId(), upper(c.progId()), lower(c.progId())}) {
            CLSID found{};
            ASSERT_EQ(CLSIDFromProgID(progId.c_str(), &found), S_OK) << utf8(progId);
            EXPECT_EQ(found, c.clsid);
            ComPtr<IUnknown> record;
            ASSERT_EQ(createByProgId(progId, IID_IUnknown, record.putVoid()), S_OK) << utf8(progId);
            made.push_back(std::move(record));
        }
        ComPtr<IUnknown> byClsid;
        // The fourth creation uses the class identity directly, without the ProgID lookup.
        ASSERT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, byClsid.putVoid()),
                  S_OK);
        made.push_back(std::move(byClsid));

        // The set keeps one entry for each address, so four separate records must give four
        // entries.
        std::set<IUnknown*> distinct;
        for (const ComPtr<IUnknown>& record : made) {
            distinct.insert(record.get());
            const ComPtr<IDispatch> dispatch = queryInterface<IDispatch>(record.get());
            ASSERT_NE(dispatch.get(), nullptr);
            const InterfaceDesc* desc = describeObject(dispatch.get());
            ASSERT_NE(desc, nullptr);
            // The description must be that of the current interface, also for a class that answers
            // to earlier identities.
            EXPECT_EQ(desc->iid, c.iid);
            EXPECT_EQ(utf8(desc->name), utf8(c.interfaceName()));
        }
        EXPECT_EQ(distinct.size(), made.size()) << "every creation gives a record of its own";
    }
}

TEST(RecordClasses, EachAnswersItsOwnIdentitiesWithItsOneInterfaceAndNoOtherClasses) {
    for (const DeclaredClass& c : declaredClasses()) {
        SCOPED_TRACE(utf8(c.name));
        const ComPtr<IUnknown> record = createObject<IUnknown>(c.progId());
        ComPtr<IUnknown> own;
        ASSERT_EQ(record->QueryInterface(c.iid, own.putVoid()), S_OK);
        const ComPtr<IDispatch> dispatch = queryInterface<IDispatch>(record.get());
        // Both pointers are compared as plain addresses, since their static types differ. The
        // query for the class's interface and the one for IDispatch must lead to the same vtable.
        EXPECT_EQ(static_cast<void*>(own.get()), static_cast<void*>(dispatch.get()));
        for (const DeclaredAlias& a : c.aliases) {
            ComPtr<IUnknown> earlier;
            EXPECT_EQ(record->QueryInterface(a.iid, earlier.putVoid()), S_OK) << utf8(a.name);
            // An earlier identity gives the same pointer and not a separate object. A client of
            // that version therefore calls the slots of the current interface.
            EXPECT_EQ(earlier.get(), own.get()) << utf8(a.name);
        }
        for (const DeclaredClass& other : declaredClasses()) {
            // Comparing addresses is enough, since both loops run over the same static list.
            if (&other == &c)
                continue;
            std::vector<IID> foreign{other.iid};
            for (const DeclaredAlias& a : other.aliases)
                foreign.push_back(a.iid);
            for (const IID& iid : foreign) {
                // The start value is not null, so the check below proves that a refused query also
                // clears the result, as COM requires.
                void* none = reinterpret_cast<void*>(1);
                EXPECT_EQ(record->QueryInterface(iid, &none), E_NOINTERFACE) << utf8(other.name);
                EXPECT_EQ(none, nullptr);
            }
        }
    }
}

// --- properties ------------------------------------------------------------------------------

TEST(RecordClasses, ANewRecordIsEmptyAndEveryPropertyIsFoundByNameInAnyCase) {
    // Holds the names of the whole library, repeats included. The last loop of the test picks from
    // it those that the class at hand does not have.
    std::vector<std::u16string_view> everyName;
    for (const DeclaredClass& c : declaredClasses())
        for (const DeclaredProperty& p : c.properties)
            everyName.push_back(p.name);

    for (const DeclaredClass& c : declaredClasses()) {
        SCOPED_TRACE(utf8(c.name));
        const ComPtr<IDispatch> record = createObject<IDispatch>(c.progId());
        for (const DeclaredProperty& p : c.properties) {
            SCOPED_TRACE(utf8(p.name));
            for (std::u16string name : {std::u16string(p.name), upper(p.name), lower(p.name)}) {
                // GetIDsOfNames takes pointers to writable text, which is why the loop variable is
                // a copy and not a view of the table.
                LPOLESTR names[] = {name.data()};
                DISPID id = 0;
                ASSERT_EQ(record->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << utf8(name);
                EXPECT_EQ(id, p.dispid);
            }
            const Variant byName = getProperty(record.get(), lower(p.name));
            const Held bySlot = readSlot(record.get(), p);
            // The two kinds are empty in different ways: an object property gives a VT_DISPATCH
            // with a null pointer, a Variant property gives a value of type Empty.
            if (p.kind == PropertyKind::Object) {
                EXPECT_EQ(byName.vt(), VT_DISPATCH);
                EXPECT_EQ(byName.raw().pdispVal, nullptr);
                EXPECT_EQ(bySlot.object.get(), nullptr);
            } else {
                EXPECT_TRUE(byName.isEmpty());
                EXPECT_TRUE(bySlot.value.isEmpty());
            }
        }
        // a name that only other classes have is not found on this one
        for (std::u16string_view foreign : everyName) {
            // Classes share many property names, such as idSede. A name that this class has as
            // well must be skipped, as looking it up would succeed.
            bool own = false;
            for (const DeclaredProperty& p : c.properties)
                own = own || sameName(p.name, foreign);
            if (own)
                continue;
            std::u16string name(foreign);
            LPOLESTR names[] = {name.data()};
            DISPID id = 0;
            EXPECT_EQ(record->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME) << utf8(name);
        }
    }
}

// Puts a new value into one property, through its slot or by name: a fresh wrapper of the
// declared type, or a text of its own for a Variant. Returns what the property should hold.
Held putFresh(IDispatch* record, const DeclaredProperty& p, bool bySlot, int serial) {
    Held given;
    if (p.kind == PropertyKind::Object) {
        const ComPtr<IDispatch> wrapper = newWrapper(p.type);
        // The reference kept here stops the wrapper's address from being used again for a later
        // wrapper, so equal pointers really mean the same object.
        given.object = identity(wrapper.get());
        if (bySlot)
            EXPECT_EQ(p.setObject(record, wrapper.get()), S_OK);
        else
            putRefProperty(record, upper(p.name), Variant::fromObject(wrapper.get()));
    } else {
        // The serial number makes the text different at each put: the property logo with serial 3
        // gets "logo 3". A put that had no effect would leave the older text and be noticed.
        given.value = Variant::fromString(std::u16string(p.name) + u" " + fromUtf8(std::to_string(serial)));
        if (bySlot)
            EXPECT_EQ(p.letVariant(record, given.value.raw()), S_OK);
        else
            putProperty(record, upper(p.name), given.value);
    }
    return given;
}

TEST(RecordClasses, APutChangesOnlyItsOwnPropertyAndSlotAndNameAgree) {
    for (const DeclaredClass& c : declaredClasses()) {
        SCOPED_TRACE(utf8(c.name));
        const ComPtr<IDispatch> record = createObject<IDispatch>(c.progId());
        int serial = 0;
        // The second round works on the same record, so each put by name has to replace a value
        // that was set by slot.
        for (const bool bySlot : {true, false}) {
            for (const DeclaredProperty& p : c.properties) {
                SCOPED_TRACE(utf8(p.name) + (bySlot ? " by slot" : " by name"));
                // A picture of the whole record before the put, in table order, so that before[i]
                // belongs to c.properties[i]. It holds references, which keeps a replaced wrapper
                // alive while it is compared.
                std::vector<Held> before;
                for (const DeclaredProperty& q : c.properties)
                    before.push_back(readSlot(record.get(), q));

                // The serial number runs on through both rounds: a class with two properties uses
                // 1 and 2 by slot, then 3 and 4 by name.
                const Held given = putFresh(record.get(), p, bySlot, ++serial);

                for (std::size_t i = 0; i < c.properties.size(); ++i) {
                    const DeclaredProperty& q = c.properties[i];
                    const Held now = readSlot(record.get(), q);
                    if (q.name != p.name) {
                        EXPECT_TRUE(sameHeld(now, before[i])) << utf8(q.name) << " changed";
                        // The other properties only have to be unchanged; the checks below concern
                        // the one that was put.
                        continue;
                    }
                    EXPECT_TRUE(sameHeld(now, given));
                    // by name, twice: the very wrapper each time (a Variant: an equal copy)
                    const Variant first = getProperty(record.get(), q.name);
                    const Variant second = getProperty(record.get(), lower(q.name));
                    if (q.kind == PropertyKind::Object) {
                        // Reading in two spellings must give the same interface pointer. The
                        // comparison with the given wrapper goes through identity(), because
                        // given.object is an IUnknown pointer.
                        EXPECT_EQ(first.raw().pdispVal, second.raw().pdispVal);
                        EXPECT_EQ(identity(first.raw().pdispVal).get(), given.object.get());
                    } else {
                        EXPECT_EQ(first.toString(), given.value.toString());
                        EXPECT_EQ(second.toString(), given.value.toString());
                    }
                }
            }
        }
    }
}

// The object properties of a class, grouped by wrapper type.
std::map<std::u16string_view, std::vector<const DeclaredProperty*>>
objectPropertiesByType(const DeclaredClass& c) {
    // The pointers lead into the static table. A group is created by its first property, so it is
    // not empty, and it keeps the table's order: front() and back() are the first and last
    // property of that type.
    std::map<std::u16string_view, std::vector<const DeclaredProperty*>> groups;
    for (const DeclaredProperty& p : c.properties)
        if (p.kind == PropertyKind::Object)
            groups[p.type].push_back(&p);
    return groups;
}

TEST(RecordClasses, WrappersAreHeldByOneCountedReferencePerProperty) {
    for (const DeclaredClass& c : declaredClasses()) {
        SCOPED_TRACE(utf8(c.name));
        ComPtr<IDispatch> first = createObject<IDispatch>(c.progId());
        ComPtr<IDispatch> second = createObject<IDispatch>(c.progId());
        for (const auto& [type, properties] : objectPropertiesByType(c)) {
            SCOPED_TRACE(utf8(type));
            const ComPtr<IDispatch> shared = newWrapper(type);
            // Counts are checked relative to this start value, taken before a property holds the
            // wrapper.
            const ULONG base = refs(shared.get());
            const auto count = static_cast<ULONG>(properties.size());

            // one wrapper in every property of its type: one reference each, several sets hold once
            for (const DeclaredProperty* p : properties) {
                ASSERT_EQ(p->setObject(first.get(), shared.get()), S_OK);
                ASSERT_EQ(p->setObject(first.get(), shared.get()), S_OK);
            }
            // With three properties of the type, the six sets must leave base + 3: setting the
            // wrapper already held has to change nothing in total.
            EXPECT_EQ(refs(shared.get()), base + count);

            // each get gives the caller a reference of its own, to the very object
            for (const DeclaredProperty* p : properties) {
                IUnknown* got = nullptr;
                ASSERT_EQ(p->getObject(first.get(), &got), S_OK);
                EXPECT_TRUE(sameObject(got, shared.get()));
                // The extra one belongs to got. Releasing it brings the count back to base + count
                // for the next property.
                EXPECT_EQ(refs(shared.get()), base + count + 1);
                got->Release();
            }

            // in a second record too; a value changed inside the wrapper shows through both
            const DeclaredProperty* last = properties.back();
            ASSERT_EQ(last->setObject(second.get(), shared.get()), S_OK);
            // The second record adds one reference of its own.
            EXPECT_EQ(refs(shared.get()), base + count + 1);
            putProperty(shared.get(), u"Value", Variant::fromString(u"7"));
            for (IDispatch* holder : {first.get(), second.get()}) {
                const Variant held = getProperty(holder, last->name);
                EXPECT_EQ(getProperty(held.raw().pdispVal, u"Value").toString(), u"7");
            }

            // another wrapper into one property releases the shared one once, leaves the others
            const ComPtr<IDispatch> other = newWrapper(type);
            ASSERT_EQ(properties.front()->setObject(first.get(), other.get()), S_OK);
            // The count was base + count + 1; the first record gave up one reference and the
            // second record still has its own.
            EXPECT_EQ(refs(shared.get()), base + count);
            // One reference is held by the local variable and one by the record.
            EXPECT_EQ(refs(other.get()), 2u);
            EXPECT_TRUE(sameObject(getProperty(second.get(), last->name).raw().pdispVal, shared.get()));
            // When the class has a single property of this type, nothing in the first record holds
            // the shared wrapper any more, so there is nothing to compare.
            if (properties.size() > 1) {
                EXPECT_TRUE(
                    sameObject(getProperty(first.get(), properties[1]->name).raw().pdispVal, shared.get()));
            }

            // null empties the property and releases the wrapper once
            ASSERT_EQ(properties.front()->setObject(first.get(), nullptr), S_OK);
            EXPECT_EQ(refs(other.get()), 1u);
            EXPECT_EQ(readSlot(first.get(), *properties.front()).object.get(), nullptr);
            // Puts the shared wrapper back, so that the first record again holds it in each
            // property of the type when the release is checked below.
            ASSERT_EQ(properties.front()->setObject(first.get(), shared.get()), S_OK);
        }

        // releasing a record releases each held wrapper exactly once
        std::map<std::u16string_view, ComPtr<IUnknown>> held;
        std::map<std::u16string_view, ULONG> before;
        for (const auto& [type, properties] : objectPropertiesByType(c)) {
            held[type] = readSlot(first.get(), *properties.front()).object;
            // Read after held took its reference. For a type with three properties this is 5:
            // three from the first record, one from the second and one from held.
            before[type] = refs(held[type].get());
        }
        // In the same example, the count must drop from 5 to 2 when the first record goes, and to
        // 1 when the second one goes.
        first.reset();
        for (const auto& [type, properties] : objectPropertiesByType(c))
            EXPECT_EQ(refs(held[type].get()), before[type] - properties.size()) << utf8(type);
        second.reset();
        for (const auto& [type, properties] : objectPropertiesByType(c))
            EXPECT_EQ(refs(held[type].get()), 1u) << utf8(type);
    }
}

TEST(RecordClasses, ASetOfTheWrapperHeldKeepsItAliveWhenTheRecordHoldsTheLastReference) {
    for (const DeclaredClass& c : declaredClasses()) {
        SCOPED_TRACE(utf8(c.name));
        const ComPtr<IDispatch> record = createObject<IDispatch>(c.progId());
        for (const auto& [type, properties] : objectPropertiesByType(c)) {
            const DeclaredProperty& p = *properties.front();
            SCOPED_TRACE(utf8(p.name));
            {
                const ComPtr<IDispatch> wrapper = newWrapper(type);
                // The value marks the wrapper, so that the end of the test can tell that the same
                // object is still there and usable.
                putProperty(wrapper.get(), u"Value", Variant::fromString(u"1"));
                ASSERT_EQ(p.setObject(record.get(), wrapper.get()), S_OK);
            } // only the record holds it now
            IUnknown* got = nullptr;
            ASSERT_EQ(p.getObject(record.get(), &got), S_OK);
            // The record is given the object it already holds. It must neither lose its reference
            // nor keep a second one.
            ASSERT_EQ(p.setObject(record.get(), got), S_OK);
            EXPECT_EQ(refs(got), 2u); // the record's and ours
            // From here on the record's reference is the last one. If the set had lost it, the
            // wrapper would be gone before the reads below.
            got->Release();
            const Variant held = getProperty(record.get(), p.name);
            ASSERT_NE(held.raw().pdispVal, nullptr);
            EXPECT_EQ(getProperty(held.raw().pdispVal, u"Value").toString(), u"1");
        }
    }
}

// --- Variant properties ----------------------------------------------------------------------

struct VariantCase {
    // Both pointers lead into the static class table, so a case can be copied and kept.
    const DeclaredClass* owner;
    const DeclaredProperty* property;
};
std::vector<VariantCase> variantProperties() {
    std::vector<VariantCase> cases;
    for (const DeclaredClass& c : declaredClasses())
        for (const DeclaredProperty& p : c.properties)
            if (p.kind == PropertyKind::Variant)
                cases.push_back({&c, &p});
    return cases;
}

// The type is tested again before parray is read, because EXPECT_EQ does not end the function and
// a Variant of another type has something else in that place. Such a value gives an empty vector.
std::vector<std::uint8_t> bytesOf(const Variant& v) {
    EXPECT_EQ(v.vt(), VT_ARRAY | VT_UI1);
    return v.vt() == (VT_ARRAY | VT_UI1) ? SafeArray::copyOf(v.raw().parray).toBytes()
                                         : std::vector<std::uint8_t>{};
}
// Turns 1, 2, 3 into 9, 2, 3 in place; index 0 must exist in the array. It returns void because
// ASSERT_EQ can be used only in such functions.
void overwriteFirstByte(SAFEARRAY* array) {
    BYTE nine = 9;
    LONG at = 0;
    ASSERT_EQ(SafeArrayPutElement(array, &at, &nine), S_OK);
}

TEST(RecordClasses, VariantPropertiesAreTheLogosOfInfoSedeAndDatiPraticaPerStampa) {
    std::vector<std::string> names;
    for (const VariantCase& v : variantProperties())
        names.push_back(utf8(v.owner->name) + "." + utf8(v.property->name));
    // Sorting makes the check independent of the order of the classes and properties in the table;
    // the expected names are written in sorted order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"DatiPraticaPerStampa.logoazienda", "DatiPraticaPerStampa.logoeuro",
                                        "DatiPraticaPerStampa.logopagopa", "DatiPraticaPerStampa.logoposta",
                                        "InfoSede.logo"}));
}

TEST(RecordClasses, AVariantPropertyHoldsCopiesOfItsOwn) {
    for (const VariantCase& v : variantProperties()) {
        const DeclaredProperty& p = *v.property;
        SCOPED_TRACE(utf8(v.owner->name) + "." + utf8(p.name));
        ComPtr<IDispatch> record = createObject<IDispatch>(v.owner->progId());

        // a byte array: equal but separate, both ways
        Variant given =
            Variant::fromArray(SafeArray::bytes(std::vector<std::uint8_t>{1, 2, 3}).release(), VT_UI1);
        ASSERT_EQ(p.letVariant(record.get(), given.raw()), S_OK);
        // Changes the caller's array after the put. A record that had kept the caller's array
        // would now give 9, 2, 3.
        overwriteFirstByte(given.raw().parray);
        Variant read;
        ASSERT_EQ(p.getVariant(record.get(), read.out()), S_OK);
        EXPECT_NE(read.raw().parray, given.raw().parray);
        EXPECT_EQ(bytesOf(read), (std::vector<std::uint8_t>{1, 2, 3}));
        // The same check in the other direction: changing the array that was read must not reach
        // the record, so the next read by name still gives 1, 2, 3.
        overwriteFirstByte(read.raw().parray);
        EXPECT_EQ(bytesOf(getProperty(record.get(), p.name)), (std::vector<std::uint8_t>{1, 2, 3}));

        // a string: each get a string of its own
        const Variant textValue = Variant::fromString(u"logo");
        ASSERT_EQ(p.letVariant(record.get(), textValue.raw()), S_OK);
        // The two results and the original are alive together, so different pointers prove three
        // separate strings and not one address used again.
        Variant once, twice;
        ASSERT_EQ(p.getVariant(record.get(), once.out()), S_OK);
        ASSERT_EQ(p.getVariant(record.get(), twice.out()), S_OK);
        EXPECT_EQ(once.toString(), u"logo");
        EXPECT_EQ(twice.toString(), u"logo");
        EXPECT_NE(once.raw().bstrVal, textValue.raw().bstrVal);
        EXPECT_NE(once.raw().bstrVal, twice.raw().bstrVal);

        // a by-reference Variant: the value it refers to, not the reference
        Variant referenced = Variant::fromString(u"prima");
        const Variant byRef = Variant::refTo(referenced.get());
        ASSERT_EQ(p.letVariant(record.get(), byRef.raw()), S_OK);
        // Changes the variable behind the reference after the put. A record that had kept the
        // reference would now read "dopo".
        referenced = Variant::fromString(u"dopo");
        ASSERT_EQ(p.getVariant(record.get(), read.out()), S_OK);
        // The type has to be plain VT_BSTR, without the by-reference flag.
        EXPECT_EQ(read.vt(), VT_BSTR);
        EXPECT_EQ(read.toString(), u"prima");

        // an object: the same object, one reference held, released once with the record
        const ComPtr<IDispatch> picture = newWrapper(u"wrappedString");
        ASSERT_EQ(p.letVariant(record.get(), Variant::fromObject(picture.get()).raw()), S_OK);
        // The temporary Variant of the put is gone by now, which leaves the reference of picture
        // and that of the record.
        EXPECT_EQ(refs(picture.get()), 2u);
        ASSERT_EQ(p.getVariant(record.get(), read.out()), S_OK);
        EXPECT_EQ(read.vt(), VT_DISPATCH);
        EXPECT_EQ(read.raw().pdispVal, picture.get());
        EXPECT_EQ(getProperty(record.get(), upper(p.name)).raw().pdispVal, picture.get());
        // Drops the reference that read took; otherwise the count would be 3 and not 2.
        read.clear();
        EXPECT_EQ(refs(picture.get()), 2u);
        record.reset();
        EXPECT_EQ(refs(picture.get()), 1u);

        // Empty empties it again
        record = createObject<IDispatch>(v.owner->progId());
        putProperty(record.get(), p.name, Variant::fromString(u"x"));
        // A default Variant is Empty, and putting it has to replace the stored "x".
        putProperty(record.get(), p.name, Variant());
        EXPECT_TRUE(getProperty(record.get(), p.name).isEmpty());
    }
}

// --- versioned interfaces --------------------------------------------------------------------

// The earlier versions as a client built against them sees them: the slots of IUnknown and
// IDispatch, then get and set of the properties of that version, in their order.
struct ComuneVersion10 : IDispatch {
    // The identity is that of the earlier version, and it is what a query for this view asks for.
    // The order of the functions below decides which vtable slot each call uses, so none may be
    // moved, inserted or removed.
    QZ_INTERFACE(ComuneVersion10, "{94F88B03-32F3-4F40-BC94-5665FB2FFDB7}")
    virtual HRESULT get_cap(wrappedString** result) = 0;
    virtual HRESULT putref_cap(wrappedString* value) = 0;
    virtual HRESULT get_codiceComune(wrappedString** result) = 0;
    virtual HRESULT putref_codiceComune(wrappedString* value) = 0;
    virtual HRESULT get_codiceProvincia(wrappedString** result) = 0;
    virtual HRESULT putref_codiceProvincia(wrappedString* value) = 0;
    virtual HRESULT get_denominazione(wrappedString** result) = 0;
    virtual HRESULT putref_denominazione(wrappedString* value) = 0;
    virtual HRESULT get_dataIns(wrappedString** result) = 0;
    virtual HRESULT putref_dataIns(wrappedString* value) = 0;
    virtual HRESULT get_dataUpd(wrappedString** result) = 0;
    virtual HRESULT putref_dataUpd(wrappedString* value) = 0;
};
// Six properties with two functions each, so a client of this version uses the first twelve slots
// after those of IDispatch.
struct ProvinciaVersion10 : IDispatch {
    QZ_INTERFACE(ProvinciaVersion10, "{16C21FE3-E0C5-4C4A-BB0E-B96D6BE48A3F}")
    virtual HRESULT get_codiceProvincia(wrappedString** result) = 0;
    virtual HRESULT putref_codiceProvincia(wrappedString* value) = 0;
    virtual HRESULT get_codiceRegione(wrappedString** result) = 0;
    virtual HRESULT putref_codiceRegione(wrappedString* value) = 0;
    virtual HRESULT get_descrizione(wrappedString** result) = 0;
    virtual HRESULT putref_descrizione(wrappedString* value) = 0;
    virtual HRESULT get_sigla(wrappedString** result) = 0;
    virtual HRESULT putref_sigla(wrappedString* value) = 0;
    virtual HRESULT get_dataIns(wrappedString** result) = 0;
    virtual HRESULT putref_dataIns(wrappedString* value) = 0;
    virtual HRESULT get_dataUpd(wrappedString** result) = 0;
    virtual HRESULT putref_dataUpd(wrappedString* value) = 0;
};
// The smallest of the views: two properties and four slots after those of IDispatch.
struct StatoVersion10 : IDispatch {
    QZ_INTERFACE(StatoVersion10, "{DC849B59-E8AA-4040-895A-3C6A0B124383}")
    virtual HRESULT get_codiceStato(wrappedString** result) = 0;
    virtual HRESULT putref_codiceStato(wrappedString* value) = 0;
    virtual HRESULT get_descrizione(wrappedString** result) = 0;
    virtual HRESULT putref_descrizione(wrappedString* value) = 0;
};

// Ties a property name to the two functions at its slots. A pointer to a virtual function stands
// for a position in the vtable, so a call through it on the view runs whatever the record has at
// that position.
template <class View>
struct ViewSlot {
    std::u16string_view name; // the property that a client of that version calls there
    HRESULT (View::*get)(wrappedString**);
    HRESULT (View::*set)(wrappedString*);
};

// Calls a record through the slots of an earlier version. The view is not a base of the
// record's class: that is the point, so the sanitizer's check of the dynamic type is off here.
template <class View, std::size_t N>
__attribute__((no_sanitize("vptr"))) void checkEarlierVersion(std::u16string_view className,
                                                              const ViewSlot<View> (&slots)[N]) {
    // N comes from the length of the list in the call, so the number of properties of that version
    // is not stated separately.
    SCOPED_TRACE(utf8(className));
    const DeclaredClass& c = declaredClass(className);
    ASSERT_FALSE(c.aliases.empty());
    // The oldest version must be the first alias that the definition declares, since front() is
    // taken here to be version 1.0.
    EXPECT_EQ(c.aliases.front().iid, View::iid);
    EXPECT_EQ(c.aliases.front().version, (Version{1, 0}));
    const ComPtr<IDispatch> record = createObject<IDispatch>(c.progId());
    const ComPtr<View> view = queryInterface<View>(record.get());
    ASSERT_NE(view.get(), nullptr);

    for (std::size_t k = 0; k < N; ++k) {
        const ViewSlot<View>& slot = slots[k];
        SCOPED_TRACE(utf8(slot.name));
        // the version's properties keep their dispids: the rule with that version's count
        std::u16string name(slot.name);
        LPOLESTR names[] = {name.data()};
        DISPID id = 0;
        ASSERT_EQ(record->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        // With N = 6 the first property expects firstDispid + 5 and the last one firstDispid + 0.
        // The count is that of the earlier version and not the current one, which is why the
        // general rule test leaves these classes out.
        EXPECT_EQ(id, firstDispid + static_cast<DISPID>(N - 1 - k));

        // set through the old slot, read by name; set by name, read through the old slot
        const ComPtr<wrappedString> a = newWrapper(u"wrappedString").as<wrappedString>();
        // The call goes by position and not by name. If the current interface had this property at
        // another slot, the wrapper would end up elsewhere and the read by name would not find it.
        ASSERT_EQ((view.get()->*slot.set)(a.get()), S_OK);
        EXPECT_TRUE(sameObject(getProperty(record.get(), slot.name).raw().pdispVal, a.get()));
        const ComPtr<IDispatch> b = newWrapper(u"wrappedString");
        putRefProperty(record.get(), slot.name, Variant::fromObject(b.get()));
        wrappedString* got = nullptr;
        ASSERT_EQ((view.get()->*slot.get)(&got), S_OK);
        EXPECT_TRUE(sameObject(got, b.get()));
        if (got) {
            // The getter returned a reference for the caller, so it has to be given back here.
            got->Release();
        }
    }
}

TEST(RecordClasses, AClientOfVersion10CallsTheCurrentInterfaceByItsSlots) {
    // The order of each list matters, because the position of an entry determines the identifier
    // it is expected to have. It must match the order of the functions in the view.
    checkEarlierVersion<ComuneVersion10>(
        u"Comune",
        {
            {u"cap", &ComuneVersion10::get_cap, &ComuneVersion10::putref_cap},
            {u"codiceComune", &ComuneVersion10::get_codiceComune, &ComuneVersion10::putref_codiceComune},
            {u"codiceProvincia", &ComuneVersion10::get_codiceProvincia,
             &ComuneVersion10::putref_codiceProvincia},
            {u"denominazione", &ComuneVersion10::get_denominazione, &ComuneVersion10::putref_denominazione},
            {u"dataIns", &ComuneVersion10::get_dataIns, &ComuneVersion10::putref_dataIns},
            {u"dataUpd", &ComuneVersion10::get_dataUpd, &ComuneVersion10::putref_dataUpd},
        });
    // Here sigla is at position 3 of six and so expects firstDispid + 2.
    checkEarlierVersion<ProvinciaVersion10>(
        u"Provincia",
        {
            {u"codiceProvincia", &ProvinciaVersion10::get_codiceProvincia,
             &ProvinciaVersion10::putref_codiceProvincia},
            {u"codiceRegione", &ProvinciaVersion10::get_codiceRegione,
             &ProvinciaVersion10::putref_codiceRegione},
            {u"descrizione", &ProvinciaVersion10::get_descrizione, &ProvinciaVersion10::putref_descrizione},
            {u"sigla", &ProvinciaVersion10::get_sigla, &ProvinciaVersion10::putref_sigla},
            {u"dataIns", &ProvinciaVersion10::get_dataIns, &ProvinciaVersion10::putref_dataIns},
            {u"dataUpd", &ProvinciaVersion10::get_dataUpd, &ProvinciaVersion10::putref_dataUpd},
        });
    // With two properties, codiceStato expects firstDispid + 1 and descrizione firstDispid + 0.
    checkEarlierVersion<StatoVersion10>(
        u"Stato", {
                      {u"codiceStato", &StatoVersion10::get_codiceStato, &StatoVersion10::putref_codiceStato},
                      {u"descrizione", &StatoVersion10::get_descrizione, &StatoVersion10::putref_descrizione},
                  });
}

TEST(RecordClasses, TheEarlierIdentitiesAnswerOnlyOnTheirOwnClass) {
    struct Query {
        std::u16string_view className;
        std::u16string_view identity;
        HRESULT expected;
    };
    // The first four queries ask a class for an identity of its own; the other five ask for one
    // that belongs to another versioned class and must be refused.
    const Query queries[] = {
        {u"Comune", u"Comune___v0", S_OK},
        {u"Comune", u"Comune___v1", S_OK},
        {u"Provincia", u"Provincia___v0", S_OK},
        {u"Stato", u"Stato___v0", S_OK},
        {u"Provincia", u"Comune___v0", E_NOINTERFACE},
        {u"Provincia", u"Stato___v0", E_NOINTERFACE},
        {u"Stato", u"Provincia___v0", E_NOINTERFACE},
        {u"Stato", u"Comune___v1", E_NOINTERFACE},
        {u"Comune", u"Provincia___v0", E_NOINTERFACE},
    };
    // The identities are taken from the table by name, so the test has no second copy of them.
    std::map<std::u16string_view, IID> aliases;
    for (const DeclaredClass& c : declaredClasses())
        for (const DeclaredAlias& a : c.aliases)
            aliases[a.name] = a.iid;
    for (const Query& q : queries) {
        SCOPED_TRACE(utf8(q.className) + " for " + utf8(q.identity));
        // A name that the table does not have stops the test here with a message; at() below would
        // throw for it.
        ASSERT_TRUE(aliases.count(q.identity));
        const DeclaredClass& c = declaredClass(q.className);
        const ComPtr<IDispatch> record = createObject<IDispatch>(c.progId());
        ComPtr<IUnknown> answered;
        EXPECT_EQ(record->QueryInterface(aliases.at(q.identity), answered.putVoid()), q.expected);
        if (q.expected == S_OK) {
            // the one interface: a wrapper set through it is read through the current one
            ComPtr<IUnknown> current;
            ASSERT_EQ(record->QueryInterface(c.iid, current.putVoid()), S_OK);
            EXPECT_EQ(answered.get(), current.get());
            const ComPtr<IDispatch> wrapper = newWrapper(u"wrappedString");
            const DeclaredProperty& firstProperty = c.properties.front();
            // setObject itself asks the given pointer for the current interface, so this call also
            // shows that the earlier pointer leads to the same record.
            ASSERT_EQ(firstProperty.setObject(answered.get(), wrapper.get()), S_OK);
            EXPECT_TRUE(sameObject(readSlot(current.get(), firstProperty).object.get(), wrapper.get()));
        }
    }
}

TEST(RecordClasses, TypeLibraryVersionsOfTheVersionedClasses) {
    const std::map<std::u16string_view, Version> versioned{
        {u"Comune", {1, 2}}, {u"Provincia", {1, 1}}, {u"Stato", {1, 1}}};
    const Listing& l = listing();
    for (const DeclaredClass& c : declaredClasses()) {
        SCOPED_TRACE(utf8(c.name));
        // A class that is not in the map must have version 1.0.
        const Version expected = versioned.count(c.name) ? versioned.at(c.name) : Version{1, 0};
        // Both sides are true or both are false: a class has aliases exactly when the map names
        // it.
        EXPECT_EQ(c.aliases.empty(), !versioned.count(c.name));
        ASSERT_TRUE(l.interfaces.count(utf8(c.interfaceName())));
        // Index 4 of an interface row is the version text, so Comune must show "1.2" there.
        EXPECT_EQ(l.interfaces.at(utf8(c.interfaceName())).at(4), versionText(expected));

        // the coclass carries the version of its interface
        const ComPtr<IUnknown> record = createObject<IUnknown>(c.progId());
        const Module* module = moduleOfClass(c.clsid);
        ASSERT_NE(module, nullptr);
        const std::vector<CoclassDesc>& coclasses = module->typeLibrary().coclasses;
        const auto coclass = std::find_if(coclasses.begin(), coclasses.end(),
                                          [&](const CoclassDesc& d) { return d.clsid == c.clsid; });
        // Makes sure that the description was found before it is read through the iterator.
        ASSERT_NE(coclass, coclasses.end());
        EXPECT_EQ(coclass->version, expected);
    }
}

// --- like-named properties -------------------------------------------------------------------

TEST(RecordClasses, LikeNamedPropertiesKeepTheTypeOfEachClass) {
    struct Case {
        std::u16string_view className;
        std::u16string_view property;
        std::u16string_view type;
    };
    // The same name can stand for different types: idSport is a wrappedString in Visita and a
    // wrappedLong in InfoVisite. Making such properties alike would break clients of one of the
    // classes.
    const Case cases[] = {
        {u"Visita", u"idSport", u"wrappedString"},
        {u"Visita", u"esitoVisita", u"wrappedString"},
        {u"InfoVisite", u"idSport", u"wrappedLong"},
        {u"InfoVisite", u"esitoVisita", u"wrappedLong"},
        {u"VisitaSport", u"idSport", u"wrappedString"},
        {u"TipoSport", u"idSport", u"wrappedString"},
        {u"InfoSede", u"idSede", u"wrappedLong"},
        {u"DescrSede", u"idSede", u"wrappedLong"},
        {u"InfoUtente", u"idSede", u"wrappedLong"},
        {u"Visita", u"idSede", u"wrappedString"},
        {u"InfoVisite", u"idSede", u"wrappedString"},
        {u"VisitaDebitoInformativo", u"idSede", u"wrappedString"},
        {u"AltraPrestazioneClinica", u"idSede", u"wrappedString"},
        {u"PromozionePrevenzioneCura", u"idSede", u"wrappedString"},
        {u"PrevenzioneCuraVigilanza", u"idSede", u"wrappedString"},
        {u"PrevenzioneCuraVigilanzaLight", u"idSede", u"wrappedString"},
        {u"TabellaCodici", u"idVoce", u"wrappedLong"},
        {u"VisitaSport", u"idVoce", u"wrappedString"},
        {u"InfoVisite", u"Importo", u"wrappedDouble"},
        {u"DatiPraticaPerStampa", u"Importo", u"wrappedDouble"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(utf8(k.className) + "." + utf8(k.property));
        const DeclaredProperty* p = declaredClass(k.className).find(k.property);
        // find() compares names exactly and gives null when there is no match, so p must be
        // checked before it is used.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type, k.type);

        // through IDispatch a wrapper of the class's type is taken, one of another type refused
        const ComPtr<IDispatch> record = createObject<IDispatch>(declaredClass(k.className).progId());
        const ComPtr<IDispatch> right = newWrapper(k.type);
        // This wrapper is put first, so that the last check can show that the refused ones did not
        // replace it.
        putRefProperty(record.get(), k.property, Variant::fromObject(right.get()));
        // Tries the two types that the property does not have: for a wrappedLong these are
        // wrappedString and wrappedDouble.
        for (std::u16string_view otherType : {u"wrappedString", u"wrappedLong", u"wrappedDouble"}) {
            if (otherType == k.type)
                continue;
            const ComPtr<IDispatch> wrong = newWrapper(otherType);
            EXPECT_THROW(putRefProperty(record.get(), k.property, Variant::fromObject(wrong.get())),
                         RuntimeError)
                << utf8(otherType);
            // A count of 1 means that the refused put left no reference behind in the record.
            EXPECT_EQ(refs(wrong.get()), 1u);
        }
        EXPECT_TRUE(sameObject(getProperty(record.get(), k.property).raw().pdispVal, right.get()));
    }
}

} // namespace
} // namespace qz::test
