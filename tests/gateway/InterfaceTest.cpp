// The service interface as type information and as a plain Interface object; the library's
// type library as the runtime holds it.

#include "RecordTestSupport.h"
#include "service/ServiceInterfaces.h"

#include <gtest/gtest.h>

namespace qz::test {
namespace {

// The name is taken by value because GetIDsOfNames wants pointers to writable characters. A name
// that is not found is recorded as a failure with its spelling, and DISPID_UNKNOWN is returned so
// that the test goes on.
DISPID idOf(IDispatch* object, std::u16string name) {
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << utf8(name);
    return id;
}

// The members are called from the type description instead of from a written list, so a newly
// declared member is exercised too. The exact count still has to be raised for it: two text
// properties plus 74 operations.
TEST(PlainInterface, EveryMemberReturnsAnEmptyStringOrAnEmptyReference) {
    const ComPtr<IDispatch> plain = createObject<IDispatch>(u"QZ_VORTAK.Interface");
    const InterfaceDesc* desc = describeObject(plain.get());
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->name, u"_Interface");
    ASSERT_EQ(desc->members.size(), 2u + 74u);
    for (const MemberDesc& m : desc->members) {
        SCOPED_TRACE(utf8(m.name));
        // every argument Nothing, as a late-bound host may pass it
        std::vector<VARIANT> args(m.params.size());
        // The vector starts with zeroed elements, so setting only the type yields a null object
        // pointer, which is Nothing. VariantInit alone would leave the arguments Empty.
        for (VARIANT& v : args) {
            VariantInit(&v);
            v.vt = VT_DISPATCH;
        }
        // Invoke expects positional arguments in reverse order. That needs no care here, since
        // they are all alike.
        DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        EXCEPINFO info{};
        UINT argError = 0;
        Variant result;
        // The flag has to match the member's kind, as a getter is not called as a method.
        const WORD flags = m.kind == MemberKind::Get ? DISPATCH_PROPERTYGET : DISPATCH_METHOD;
        ASSERT_EQ(plain->Invoke(m.dispid, IID_NULL, 0, flags, &params, result.out(), &info, &argError), S_OK);
        if (m.kind == MemberKind::Get) {
            EXPECT_EQ(result.vt(), VT_BSTR);
            EXPECT_EQ(result.toString(), u"");
        } else {
            EXPECT_EQ(result.vt(), VT_DISPATCH);
            EXPECT_EQ(result.raw().pdispVal, nullptr);
        }
    }

    const ComPtr<_Interface> typed = queryInterface<_Interface>(plain.get());
    ComPtr<TestString> user = make<TestString>(u"mrossi");
    wrappedString* userArg = user.get();
    wrappedLong* session = nullptr;
    wrappedString* number = nullptr;
    // A non-null dummy again, so that the null found after the call proves the operation wrote its
    // result.
    _VortakResponse* response = reinterpret_cast<_VortakResponse*>(1);
    ASSERT_EQ(typed->elencoPraticaDebitoria(&userArg, &session, &number, &response), S_OK);
    EXPECT_EQ(response, nullptr);
    EXPECT_EQ(userArg, user.get()); // arguments untouched
    // One reference, the test's own, means the operation neither kept nor released the argument.
    EXPECT_EQ(refs(user.get()), 1u);
    _ResourceReport* report = reinterpret_cast<_ResourceReport*>(1);
    ASSERT_EQ(typed->testResources(&report), S_OK);
    EXPECT_EQ(report, nullptr);
}

// These three operations are declared with a capital, while callers may write them in lower case.
// Changing the declared spelling would alter what the type information shows, and changing an
// identifier would break callers that stored the number.
TEST(ServiceTypeInfo, CapitalisedOperationsAreFoundUnderEitherCase) {
    const ComPtr<IDispatch> plain = createObject<IDispatch>(u"QZ_VORTAK.Interface");
    const InterfaceDesc* desc = describeObject(plain.get());
    ASSERT_NE(desc, nullptr);
    const struct {
        const char16_t* name;
        DISPID id;
    } cases[] = {{u"InfoSede", 0x6003017C}, {u"InfoTavola", 0x6003017D}, {u"InfoUtente", 0x6003017E}};
    for (const auto& c : cases) {
        const int index = desc->findName(std::u16string_view(c.name));
        // findName gives a negative index for an unknown name, so this check must come before the
        // cast to an unsigned index.
        ASSERT_GE(index, 0);
        EXPECT_EQ(desc->members[static_cast<std::size_t>(index)].name, c.name); // spelled with the capital
        // For InfoSede the spellings tried are InfoSede, INFOSEDE and infoSede; the last is built
        // by skipping the first four characters and putting the lower-case prefix in front.
        for (const std::u16string& spelled :
             {std::u16string(c.name), upper(c.name), u"info" + std::u16string(c.name + 4)})
            EXPECT_EQ(idOf(plain.get(), spelled), c.id);
    }
    EXPECT_EQ(idOf(plain.get(), u"codErr"), 0x68030148);
    EXPECT_EQ(idOf(plain.get(), u"DESERR"), 0x68030147);
    EXPECT_EQ(idOf(plain.get(), u"elencoPraticaDebitoria"), 0x60030149);
    EXPECT_EQ(idOf(plain.get(), u"praticaPerStampa"), 0x60030192);
}

TEST(ServiceTypeInfo, StubMembersKeepTheirNamesAndIdentifiers) {
    const ComPtr<_InterfaceStub> stub = createObject<_InterfaceStub>(u"QZ_VORTAK.InterfaceStub");
    const ComPtr<IDispatch> dispatch = queryInterface<IDispatch>(stub.get());
    const InterfaceDesc* desc = describeObject(dispatch.get());
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->name, u"_InterfaceStub");
    EXPECT_EQ(desc->members.size(), 6u + 77u + 1u);
    // The stub's member has a small i after the prefix, unlike InfoSede on the plain interface.
    // The search ignores case, but the name that comes back is the declared one.
    EXPECT_EQ(desc->members[desc->findName(std::u16string_view(u"INTERFACE_INFOSEDE"))].name,
              u"Interface_infoSede");
    const std::pair<const char16_t*, DISPID> ids[] = {
        {u"Interface_CodErr", 0x68030003},
        {u"Interface_DesErr", 0x68030002},
        {u"PortaDelegata", 0x68030001},
        {u"norvelLoggerhandler_LogHandler", 0x68030000},
        {u"Interface_elencoPraticaDebitoria", 0x60030008},
        {u"Interface_getExcelDebitoInformativo", 0x6003001A},
        {u"Interface_elencoAnniPrevenzioneCuraVigilanza_ORI", 0x60030037},
        {u"Interface_executeInsPosDebitoria", 0x6003004D},
        {u"Interface_testResources", 0x60030053},
        {u"LogError", 0x60030054},
        {u"Interface_praticaPerStampa", 0x60030055}};
    for (const auto& [name, id] : ids)
        EXPECT_EQ(idOf(dispatch.get(), name), id);

    // named arguments are found by name in any case
    std::u16string names[] = {u"interface_elencopraticadebitoria", u"NUMEROPRATICADEB", u"userid",
                              u"SessionID"};
    // These pointers lead into the strings of names, which have to outlive the call.
    LPOLESTR raw[] = {names[0].data(), names[1].data(), names[2].data(), names[3].data()};
    DISPID found[4] = {};
    // In one GetIDsOfNames call the first name is the member and the others are parameters of that
    // member. Parameters are answered with their zero-based position, not with a dispatch
    // identifier.
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, raw, 4, 0, found), S_OK);
    EXPECT_EQ(found[0], 0x60030008);
    // Asked in the order number, user, session, the answer is 2, 0, 1, because the operation
    // declares user first, session second and number third. A reordered parameter list would break
    // callers that use names or positions.
    EXPECT_EQ(found[1], 2);
    EXPECT_EQ(found[2], 0);
    EXPECT_EQ(found[3], 1);

    // every parameter an in/out reference to its declared type
    const MemberDesc& op =
        desc->members[desc->findName(std::u16string_view(u"Interface_aggiornaVisitaSpecialistica"))];
    // Checked with an assertion since the lines below read parameter 2.
    ASSERT_EQ(op.params.size(), 3u);
    EXPECT_EQ(op.params[2].name, u"Tabella");
    EXPECT_EQ(op.params[2].type.interfaceName, u"_Tabella");
    EXPECT_TRUE(op.params[2].byRef);
    // The flags are masked so that further bits on the parameter do not matter, as long as both
    // the in and the out bit are set.
    EXPECT_EQ(op.params[2].flags & ParamFlag::InOut, ParamFlag::InOut);
    EXPECT_EQ(op.result.interfaceName, u"_VortakResponse");
}

// The logger can be reached by two routes, the stub's own property and the framework's interface.
// Both must lead to one stored reference, or a logger set through one route would be ignored by
// the other.
TEST(ServiceTypeInfo, StubAnswersItsThreeInterfacesAndSharesTheLogger) {
    const ComPtr<_InterfaceStub> stub = createObject<_InterfaceStub>(u"QZ_VORTAK.InterfaceStub");
    EXPECT_TRUE(stub.as<_Interface>());
    const ComPtr<norvelLoggerhandler> handler = stub.as<norvelLoggerhandler>();
    ASSERT_TRUE(handler);
    ComPtr<_LogHandler> own, viaHandler;
    ASSERT_EQ(stub->get_norvelLoggerhandler_LogHandler(own.put()), S_OK);
    EXPECT_TRUE(own); // the initialiser's own logger
    ASSERT_EQ(handler->get_LogHandler(viaHandler.put()), S_OK);
    EXPECT_EQ(own.get(), viaHandler.get());
    // Setting null through the framework's interface is accepted, and the stub's own property must
    // then read empty as well.
    ASSERT_EQ(handler->putref_LogHandler(nullptr), S_OK);
    ASSERT_EQ(stub->get_norvelLoggerhandler_LogHandler(own.put()), S_OK);
    EXPECT_FALSE(own);

    ComPtr<_PortaDelegata> gate;
    ASSERT_EQ(stub->get_PortaDelegata(gate.put()), S_OK);
    EXPECT_FALSE(gate); // empty until set
}

TEST(TypeLibrary, IdentitiesAndFlagsOfTheLibrary) {
    // The object itself is dropped immediately; creating it is what makes the module findable by
    // class identifier on the next line.
    createObject<IUnknown>(u"QZ_VORTAK.Interface"); // loads the library
    const Module* library = moduleOfClass(qz::guid("{37D25E45-A02F-43F6-A53E-DE1C43DDEB16}"));
    ASSERT_NE(library, nullptr);
    // Name, library identifier and version 27.2 are what registered clients bind to, so a change
    // in one of them is a break in compatibility.
    const TypeLibrary& lib = library->typeLibrary();
    EXPECT_EQ(lib.name, u"QZ_VORTAK");
    EXPECT_EQ(lib.libid, qz::guid("{AFA3E351-2083-44FF-B9D2-CD15805CB4A0}"));
    EXPECT_EQ(lib.version, (Version{27, 2}));
    const struct {
        const char16_t* name;
        const char* clsid;
        // Two values occur in this table: 0x2, and 0xb, which is the same bit with 0x9 added. The
        // envelope and the two record classes have the larger value; the interface, the stub and
        // the stream have the smaller.
        std::uint32_t flags;
    } expected[] = {{u"Interface", "{37D25E45-A02F-43F6-A53E-DE1C43DDEB16}", 0x2},
                    {u"InterfaceStub", "{E974C21A-278A-4C8C-B483-F0006399DA96}", 0x2},
                    {u"VortakResponse", "{17CAF849-77A9-4DFC-9F9A-679F4B48F202}", 0xb},
                    {u"StreamDebitoInformativo", "{4E21C1A5-886A-4730-BE8F-1B134F6D0467}", 0x2},
                    {u"Tabella", "{EF56CB77-149A-488F-8254-CFE5F52E9AA8}", 0xb},
                    {u"InfoSede", "{BA2BF0C2-A8FD-42D1-BAA1-756F3D80DD85}", 0xb}};
    for (const auto& e : expected) {
        SCOPED_TRACE(utf8(e.name));
        const auto c = std::find_if(lib.coclasses.begin(), lib.coclasses.end(),
                                    [&](const CoclassDesc& d) { return d.name == e.name; });
        // The iterator is dereferenced below, so a missing class has to end the test here.
        ASSERT_NE(c, lib.coclasses.end());
        GUID clsid{};
        ASSERT_TRUE(parseGuid(std::string_view(e.clsid), clsid));
        EXPECT_EQ(c->clsid, clsid);
        EXPECT_EQ(c->typeFlags, e.flags);
        // Names are derived by rule: Tabella must have the ProgID QZ_VORTAK.Tabella and the
        // default interface _Tabella.
        EXPECT_EQ(c->progId, u"QZ_VORTAK." + std::u16string(e.name));
        ASSERT_NE(c->defaultInterface, nullptr);
        EXPECT_EQ(c->defaultInterface->name, u"_" + std::u16string(e.name));
    }
    // One value is expected for the whole list, so an interface added with other flags fails, and
    // its name is printed.
    for (const InterfaceDesc* i : lib.interfaces)
        EXPECT_EQ(i->typeFlags, 0x11d0u) << utf8(i->name);
    // the stub's coclass lists its own interface first, then _Interface; the framework's
    // norvelLoggerhandler belongs to Tessaro's type library
    const auto stub = std::find_if(lib.coclasses.begin(), lib.coclasses.end(),
                                   [](const CoclassDesc& d) { return d.name == u"InterfaceStub"; });
    ASSERT_NE(stub, lib.coclasses.end());
    // At least two, because further interfaces may follow; only the first two positions are fixed,
    // and the next lines index them.
    ASSERT_GE(stub->interfaces.size(), 2u);
    EXPECT_EQ(stub->interfaces[0]->name, u"_InterfaceStub");
    EXPECT_EQ(stub->interfaces[1]->name, u"_Interface");
}

} // namespace
} // namespace qz::test
