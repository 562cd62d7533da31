// Late binding: GetIDsOfNames, Invoke and type information served from the descriptions,
// on the sample class compiled into this program.

#include "TestSupport.h"
#include "component/SampleClass.h"
#include "qzcom/SafeArray.h"

#include <vector>

using qz::Variant;

namespace {

// Drives one sample object through IDispatch and compares the results with its vtable and its type
// description. Each test gets a new object, held by two pointers: one to the class for direct
// calls and one to its dispatch interface. Some calls use the qz helpers, which raise errors as
// exceptions; others use the fixture's raw invoke, which leaves the HRESULT, the exception record
// and the index of the wrong argument for the test to read. Both pointers are released before the
// base class's TearDown, since either would keep the object alive.
class DispatchTest : public BalancedTest {
protected:
    void SetUp() override {
        BalancedTest::SetUp();
        sample = qz::make<Sample>();
        disp = sample.as<IDispatch>();
    }
    void TearDown() override {
        disp.reset();
        sample.reset();
        BalancedTest::TearDown();
    }

    // Takes the name by value because GetIDsOfNames wants a pointer to writable characters, which
    // a literal or a const string would not give.
    DISPID idOf(std::u16string name) {
        LPOLESTR names[] = {name.data()};
        DISPID id = 0;
        EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        return id;
    }

    // Invokes with rgvarg in the platform's reverse order, named ids for the first ones.
    HRESULT invoke(DISPID id, WORD flags, std::vector<VARIANT> reversedArgs, std::vector<DISPID> named = {},
                   VARIANT* result = nullptr) {
        // The last argument comes first: Tail(1, 5) is passed as {five, one}. Named ids belong to
        // the leading elements. The vector copies the VARIANT structures but not what they point
        // to, so the caller still owns and clears its strings.
        DISPPARAMS dp{reversedArgs.data(), named.empty() ? nullptr : named.data(),
                      static_cast<UINT>(reversedArgs.size()), static_cast<UINT>(named.size())};
        // Wiped without freeing, so a test that received an exception record calls freeExcep
        // before it invokes again.
        excep = EXCEPINFO{};
        // A value that is no valid index here, so a test that expects 0 shows that Invoke really
        // wrote it.
        argError = 12345;
        return disp->Invoke(id, IID_NULL, 0, flags, &dp, result, &excep, &argError);
    }

    // The strings in the record belong to whoever called Invoke. SysFreeString accepts null, so
    // fields left empty need no check, and the reset keeps a second call from freeing them twice.
    void freeExcep() {
        SysFreeString(excep.bstrSource);
        SysFreeString(excep.bstrDescription);
        SysFreeString(excep.bstrHelpFile);
        excep = EXCEPINFO{};
    }

    qz::ComPtr<Sample> sample;
    qz::ComPtr<IDispatch> disp;
    EXCEPINFO excep{};
    UINT argError = 0;
};

TEST_F(DispatchTest, NamesResolveInAnyCase) {
    std::u16string member = u"gREET", p1 = u"LOUD", p2 = u"Who";
    // The first name is the member and the others are its parameters. Their ids are positions in
    // the declaration, not in this array: LOUD is the second parameter and gets 1, Who gets 0.
    LPOLESTR names[] = {member.data(), p1.data(), p2.data()};
    DISPID ids[3] = {};
    ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, names, 3, 0, ids), S_OK);
    EXPECT_EQ(ids[0], 0x60030000);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], 0);

    std::u16string unknown = u"Nope", bad = u"nope";
    LPOLESTR names2[] = {member.data(), bad.data()};
    // One unknown parameter name fails the whole call, yet the member's id is still filled in and
    // only the unknown name gets DISPID_UNKNOWN.
    EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, names2, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 0x60030000);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    LPOLESTR names3[] = {unknown.data()};
    EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, names3, 1, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    EXPECT_EQ(idOf(u"level"), 0x68030002);
}

TEST_F(DispatchTest, PropertyGetAndLetCallTheVtableMembers) {
    qz::putProperty(disp.get(), u"name", Variant::fromString(u"Ada"));
    qz::Bstr direct;
    ASSERT_EQ(sample->get_Name(direct.out()), S_OK);
    EXPECT_EQ(direct, u"Ada");
    EXPECT_EQ(qz::getProperty(disp.get(), u"NAME").toString(), u"Ada");

    // a let converts its value to the declared type
    qz::putProperty(disp.get(), u"Level", Variant::fromString(u"12"));
    SHORT level = 0;
    sample->get_Level(&level);
    EXPECT_EQ(level, 12);

    const DISPID id = idOf(u"Level");
    // release() hands the raw VARIANT to the test, which must clear it after the call. The text
    // converts to a number, but 40000 is above 32767, the largest SHORT: overflow, not a type
    // mismatch.
    VARIANT v = Variant::fromString(u"40000").release();
    // A property put names its value argument with this id.
    DISPID put = DISPID_PROPERTYPUT;
    EXPECT_EQ(invoke(id, DISPATCH_PROPERTYPUT, {v}, {put}), DISP_E_OVERFLOW);
    VariantClear(&v);
    v = Variant::fromString(u"twelve").release();
    EXPECT_EQ(invoke(id, DISPATCH_PROPERTYPUT, {v}, {put}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 0u);
    VariantClear(&v);
    // a get is no method, a put needs its value
    EXPECT_EQ(invoke(id, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
    // The id and the kind of call are right here, so the missing value is reported as a wrong
    // argument count and not as an unknown member.
    EXPECT_EQ(invoke(id, DISPATCH_PROPERTYPUT, {}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(invoke(0x7777, DISPATCH_PROPERTYGET, {}), DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatchTest, NamedArgumentsInAnyCaseAndOptionalLeftOut) {
    qz::Bstr who(u"ada");
    Variant whoRef = Variant::refTo(who.inOut());
    Variant r = qz::callMethod(disp.get(), u"greet", {qz::named(u"WHO", whoRef)});
    EXPECT_EQ(r.toString(), u"Hello, ada."); // loud left out: its default False
    EXPECT_EQ(who, u"ADA");                  // changed by the callee through the reference

    Variant loud = Variant::fromBool(true);
    // The named arguments come in the reverse of the declared order, and each has to find its
    // parameter by name. The exclamation mark shows that loud arrived as true.
    r = qz::callMethod(disp.get(), u"Greet",
                       {qz::named(u"lOuD", loud), qz::named(u"who", Variant::fromString(u"bob"))});
    EXPECT_EQ(r.toString(), u"Hello, bob!");

    // positional, loud given as text that converts to a boolean
    r = qz::callMethod(disp.get(), u"Greet", {Variant::fromString(u"cy"), Variant::fromString(u"True")});
    EXPECT_EQ(r.toString(), u"Hello, cy!");
}

TEST_F(DispatchTest, ByReferenceArgumentsWriteBack) {
    // exact type: the callee works on the caller's variables
    LONG a = 1, b = 2;
    Variant ra = Variant::refTo(&a), rb = Variant::refTo(&b);
    qz::callMethod(disp.get(), u"Swap", {ra, rb});
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);

    // other types: converted in and written back converted
    SHORT s = 7;
    VARIANT held = Variant::fromString(u"9").release();
    Variant rs = Variant::refTo(&s), rv = Variant::refTo(&held);
    // Swap works on longs, so 7 from the SHORT and "9" from the string are converted, exchanged
    // and stored back: the SHORT gets 9 and the Variant gets 7.
    qz::callMethod(disp.get(), u"Swap", {rs, rv});
    EXPECT_EQ(s, 9);
    EXPECT_EQ(held.vt, VT_I4); // a Variant variable takes the callee's value as it is
    EXPECT_EQ(held.lVal, 7);
    VariantClear(&held);

    // a Variant reference to a string, for a BSTR* parameter
    VARIANT name = Variant::fromString(u"eve").release();
    Variant rn = Variant::refTo(&name);
    // The callee replaces the string inside the referenced Variant, so the clear below frees the
    // new one.
    EXPECT_EQ(qz::callMethod(disp.get(), u"Greet", {rn}).toString(), u"Hello, eve.");
    ASSERT_EQ(name.vt, VT_BSTR);
    EXPECT_EQ(qz::bstrView(name.bstrVal), u"EVE");
    VariantClear(&name);

    // by value: the callee's change stays with the callee
    Variant byValue = Variant::fromString(u"zed");
    qz::callMethod(disp.get(), u"Greet", {byValue});
    EXPECT_EQ(byValue.toString(), u"zed");
}

TEST_F(DispatchTest, ArgumentCountsAndMissingArguments) {
    const DISPID tail = idOf(u"Tail");
    Variant result;
    VARIANT one = Variant::fromInt32(1).release();
    VARIANT five = Variant::fromInt32(5).release();
    ASSERT_EQ(invoke(tail, DISPATCH_METHOD, {one}, {}, result.get()), S_OK);
    // In this test Tail returns 1 when extra was left out and 0 when it was given.
    EXPECT_EQ(result.toInt32(), 1); // extra left out: VT_ERROR DISP_E_PARAMNOTFOUND
    ASSERT_EQ(invoke(tail, DISPATCH_METHOD, {five, one}, {}, result.get()), S_OK);
    EXPECT_EQ(result.toInt32(), 0);
    VARIANT missing = Variant::missing().release();
    // An explicit missing value counts as an argument left out, with the same result as the
    // shorter call above.
    ASSERT_EQ(invoke(tail, DISPATCH_METHOD, {missing, one}, {}, result.get()), S_OK);
    EXPECT_EQ(result.toInt32(), 1);
    EXPECT_EQ(invoke(tail, DISPATCH_METHOD, {five, five, one}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(invoke(tail, DISPATCH_METHOD, {}), DISP_E_BADPARAMCOUNT);
    // The only argument is named 1, which is extra, so the required first one is absent. The next
    // call passes a missing value in its place and gets the same code.
    EXPECT_EQ(invoke(tail, DISPATCH_METHOD, {five}, {1}), DISP_E_PARAMNOTOPTIONAL);
    EXPECT_EQ(invoke(tail, DISPATCH_METHOD, {missing}), DISP_E_PARAMNOTOPTIONAL);
    // Id 7 belongs to no parameter of Tail; the index reported is that of the named argument, at
    // 0.
    EXPECT_EQ(invoke(tail, DISPATCH_METHOD, {five, one}, {7}), DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(argError, 0u);
    VARIANT text = Variant::fromString(u"x").release();
    EXPECT_EQ(invoke(tail, DISPATCH_METHOD, {five, text}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 1u); // rgvarg index of the first argument
    // Only the text owns memory; the integer and missing values have nothing to free.
    VariantClear(&text);
}

TEST_F(DispatchTest, RuntimeErrorArrivesIntactThroughVtableAndInvoke) {
    // vtable: failing HRESULT plus the thread's error information
    qz::Bstr description(u"Boom happened");
    const HRESULT hr = sample->Fail(1234, description.get());
    // 1234 is 0x4D2, placed in the low 16 bits below 0x800A.
    EXPECT_EQ(hr, static_cast<HRESULT>(0x800A04D2u));
    try {
        qz::check(hr);
        FAIL();
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), 1234);
        EXPECT_EQ(e.source(), u"QzComTest.Sample");
        EXPECT_EQ(e.description(), u"Boom happened");
    }

    // Invoke: DISP_E_EXCEPTION with EXCEPINFO filled
    VARIANT number = Variant::fromInt32(50011).release();
    VARIANT text = Variant::fromString(u"Fault").release();
    // Reversed order again: Fail takes the number first, so it comes last here.
    ASSERT_EQ(invoke(idOf(u"Fail"), DISPATCH_METHOD, {text, number}), DISP_E_EXCEPTION);
    EXPECT_EQ(excep.wCode, 0);
    // 50011 is 0xC35B, so the number can be recovered from scode; wCode stays 0, as only one of
    // the two fields carries the error.
    EXPECT_EQ(excep.scode, static_cast<SCODE>(0x800AC35Bu));
    EXPECT_EQ(qz::bstrView(excep.bstrSource), u"QzComTest.Sample");
    EXPECT_EQ(qz::bstrView(excep.bstrDescription), u"Fault");
    freeExcep();
    VariantClear(&text);

    // and back into a RuntimeError at the late-bound caller
    try {
        // A negative number is already a failing HRESULT, here 0x80040001, and has to come back
        // unchanged instead of being packed below 0x800A.
        qz::callMethod(disp.get(), u"Fail", {Variant::fromInt32(-2147221503), Variant::fromString(u"neg")});
        FAIL();
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), -2147221503);
        EXPECT_EQ(e.source(), u"QzComTest.Sample");
        EXPECT_EQ(e.description(), u"neg");
    }
    // stale error information is not taken for a later, different failure
    sample->Fail(5, description.get());
    try {
        // The thread may still hold the information of the Fail(5) above. This code is a different
        // failure, so number and source must come from this call.
        qz::check(E_NOINTERFACE, u"Caller");
        FAIL();
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), E_NOINTERFACE);
        EXPECT_EQ(e.source(), u"Caller");
    }
    // unknown names raise 438
    try {
        qz::getProperty(disp.get(), u"Missing");
        FAIL();
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), 438);
    }
}

TEST_F(DispatchTest, ObjectPropertiesSetByReference) {
    qz::ComPtr<Sample> other = qz::make<Sample>();
    qz::ComPtr<IDispatch> otherDisp = other.as<IDispatch>();
    qz::putRefProperty(disp.get(), u"Partner", Variant::fromObject(otherDisp.get()));
    qz::ComPtr<_Sample> held;
    ASSERT_EQ(sample->get_Partner(held.put()), S_OK);
    // Compares identity, because pointers to different interfaces of one object need not be equal.
    EXPECT_TRUE(qz::sameObject(held.get(), other->unknown()));
    held.reset();

    // a let of an object to an object property is taken as a set
    qz::putRefProperty(disp.get(), u"Partner", Variant::fromObject(nullptr));
    // The property was set to null just before, so the object read back below can only come from
    // this let.
    qz::putProperty(disp.get(), u"Partner", Variant::fromObject(otherDisp.get()));
    Variant got = qz::getProperty(disp.get(), u"Partner");
    EXPECT_TRUE(qz::sameObject(got.toObject().get(), other->unknown()));

    // an object of another interface is refused
    qz::ComPtr<Counted> stranger = qz::make<Counted>();
    // Passed as a plain IUnknown, so the refusal has to come from asking the object for the
    // interface that Partner declares.
    VARIANT v = Variant::fromUnknown(stranger->unknown()).release();
    EXPECT_EQ(invoke(idOf(u"Partner"), DISPATCH_PROPERTYPUTREF, {v}, {DISPID_PROPERTYPUT}),
              DISP_E_TYPEMISMATCH);
    VariantClear(&v);
    qz::putRefProperty(disp.get(), u"Partner", Variant());
}

TEST_F(DispatchTest, VariantPropertyKeepsItsOwnCopy) {
    qz::SafeArray bytes = qz::SafeArray::bytes(std::vector<std::uint8_t>{1, 2});
    // release() hands the array to the Variant, which owns it from here on.
    Variant value = Variant::fromArray(bytes.release(), VT_UI1);
    qz::putProperty(disp.get(), u"Value", value);
    // Writes into the caller's array after the put. The first byte read back is still 1, so the
    // property took a copy; the different array pointer shows that the caller's array is not the
    // one handed back.
    static_cast<std::uint8_t*>(value.raw().parray->pvData)[0] = 9;
    Variant got = qz::getProperty(disp.get(), u"Value");
    ASSERT_EQ(got.vt(), VT_ARRAY | VT_UI1);
    EXPECT_NE(got.raw().parray, value.raw().parray);
    EXPECT_EQ(static_cast<std::uint8_t*>(got.raw().parray->pvData)[0], 1);
}

TEST_F(DispatchTest, RecordResultTravelsInAVariant) {
    qz::putProperty(disp.get(), u"Name", Variant::fromString(u"rec"));
    qz::putProperty(disp.get(), u"Level", Variant::fromInt16(3));
    Variant r = qz::getProperty(disp.get(), u"Last");
    ASSERT_EQ(r.vt(), VT_RECORD);
    EXPECT_EQ(qz::recordField(r.raw(), u"TEXT").toString(), u"rec");
    EXPECT_EQ(qz::recordField(r.raw(), u"number").toInt32(), 3);
    // Copying the Variant must copy the record and the string in it: the original is cleared
    // below, and the copy is then still read as "rec".
    Variant copy(r);
    EXPECT_NE(copy.raw().record.pvRecord, r.raw().record.pvRecord);
    r.clear();
    EXPECT_EQ(qz::recordField(copy.raw(), u"text").toString(), u"rec");
    EXPECT_THROW(qz::recordField(copy.raw(), u"nothing"), qz::RuntimeError);

    // vtable: the caller owns the record it receives
    qz::Record<SampleRecord> last;
    ASSERT_EQ(sample->get_Last(last.out()), S_OK);
    EXPECT_EQ(qz::bstrView(last->text), u"rec");
}

TEST_F(DispatchTest, EachInterfaceServesItsOwnDescription) {
    qz::ComPtr<_SampleTotals> totals = sample.as<_SampleTotals>();
    ASSERT_TRUE(totals);
    // the IDispatch slots of the second interface serve that interface
    qz::callMethod(totals.get(), u"add", {Variant::fromInt32(5)});
    EXPECT_EQ(qz::getProperty(totals.get(), u"TOTAL").toInt32(), 5);
    EXPECT_THROW(qz::getProperty(totals.get(), u"Name"), qz::RuntimeError);
    // IDispatch itself is the default interface
    EXPECT_THROW(qz::getProperty(disp.get(), u"Total"), qz::RuntimeError);
    // Converted to void* so that plain addresses are compared. The class has more than one
    // dispatch interface, and the cast through _Sample picks the one that IDispatch has to be.
    EXPECT_EQ(static_cast<void*>(disp.get()), static_cast<void*>(static_cast<_Sample*>(sample.get())));
}

TEST_F(DispatchTest, QueryInterfaceAnswersAliasesWithTheOneInterface) {
    qz::ComPtr<IUnknown> viaAlias;
    ASSERT_EQ(sample->QueryInterface(IID_Sample_v0, viaAlias.putVoid()), S_OK);
    // The alias has an identifier of its own but no pointer of its own: the answer is the _Sample
    // interface itself.
    EXPECT_EQ(static_cast<void*>(viaAlias.get()), static_cast<void*>(static_cast<_Sample*>(sample.get())));
    qz::ComPtr<IUnknown> none;
    EXPECT_EQ(sample->QueryInterface(ICounted::iid, none.putVoid()), E_NOINTERFACE);
    EXPECT_EQ(none.get(), nullptr);
    // Reached through two different interfaces, the object still has a single identity.
    EXPECT_TRUE(qz::sameObject(sample.as<_SampleTotals>().get(), disp.get()));
}

TEST_F(DispatchTest, TypeInfoDescribesTheDefaultInterface) {
    const qz::InterfaceDesc* desc = qz::describeObject(disp.get());
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->name, u"_Sample");
    EXPECT_EQ(desc->iid, _Sample::iid);
    // Accessors count one by one: Name, Level, Partner and Value give two each, then four methods
    // and the get of Last make 13. The indexes below rely on that order, such as 5 for the set of
    // Partner and 8 for Greet.
    ASSERT_EQ(desc->members.size(), 13u);
    const qz::MemberDesc& partner = desc->members[5];
    EXPECT_EQ(partner.name, u"Partner");
    EXPECT_EQ(partner.kind, qz::MemberKind::Set);
    ASSERT_EQ(partner.params.size(), 1u);
    EXPECT_EQ(partner.params[0].type.interfaceName, u"_Sample");
    EXPECT_EQ(partner.params[0].text(), u"RHS:_Sample*:in");
    const qz::MemberDesc& greet = desc->members[8];
    EXPECT_EQ(greet.result.text(), u"BSTR");
    EXPECT_EQ(greet.params[0].text(), u"who:BSTR:inout");
    EXPECT_EQ(greet.params[1].text(), u"loud:VARIANT_BOOL:inout:optional=False");
    EXPECT_EQ(desc->members[6].result.vt, VT_VARIANT);
    EXPECT_EQ(desc->members[12].result.text(), u"SampleRecord");
    UINT count = 0;
    EXPECT_EQ(disp->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    qz::ComPtr<ITypeInfo> info;
    // With a count of 1, index 0 is the only valid one, so 1 is the first to be refused.
    EXPECT_EQ(disp->GetTypeInfo(1, 0, info.put()), DISP_E_BADINDEX);
}

} // namespace
