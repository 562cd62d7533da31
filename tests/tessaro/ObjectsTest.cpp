// Tessaro's classes as the runtime creates them: identities, the wrappers and the parameter object.

#include "GateSupport.h"

namespace qz::tessaro::test {
namespace {

// A row passes only if three lookups agree: the ProgID finds the listed CLSID, that class can be
// created, and the object answers the listed IID. The first ProgID is spelled in another case than
// elsewhere in these tests, so it also requires the lookup to ignore case. The wrappers' interface
// ids are literals, so a change to a declared id fails here instead of following silently.
TEST(TessaroClasses, EachProgIdNamesItsClassAndTheWrappersAnswerTheirFixedIdentities) {
    const struct {
        std::u16string_view progId;
        CLSID clsid;
        IID iid;
    } classes[] = {
        {u"tessaro.WRAPPEDSTRING", CLSID_wrappedString, qz::guid("{00C4A6B1-9A9F-4A99-ACB0-1A35D2CB7989}")},
        {progIdWrappedLong, CLSID_wrappedLong, qz::guid("{2CA7C79A-9EFE-485B-B6E0-19737CA9A5C1}")},
        {progIdWrappedDouble, CLSID_wrappedDouble, qz::guid("{75E1C49B-B1EE-475C-93CB-820D9F613AB4}")},
        {progIdParametro, CLSID_Parametro, IID__Parametro},
        {progIdPortaDelegata, CLSID_PortaDelegata, IID_norvelLoggerhandler},
        {progIdConfigReader, CLSID_ConfigReader, IID_norvelLoggerhandler},
        {progIdResourceReport, CLSID_ResourceReport, IID__ResourceReport},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(toUtf8(c.progId));
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(std::u16string(c.progId).c_str(), &clsid), S_OK);
        EXPECT_EQ(clsid, c.clsid);
        ComPtr<IUnknown> object;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, c.iid, object.putVoid()), S_OK);
    }
}

// The port definition and the error detail come from Tessaro only (readDefinition, a fault).
TEST(TessaroClasses, TheClassesTessaroHandsOutCannotBeCreated) {
    // Each class is tried both ways: by CLSID, where COM returns a status code, and by name
    // through createObject, where the same refusal has to arrive as a RuntimeError.
    for (const auto& [progId, clsid] : {std::pair{u"Tessaro.PortDefinition", CLSID_PortDefinition},
                                        std::pair{u"Tessaro.ErrorDetail", CLSID_ErrorDetail}}) {
        SCOPED_TRACE(toUtf8(progId));
        ComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.putVoid()),
                  CLASS_E_CLASSNOTAVAILABLE);
        EXPECT_FALSE(object);
        // ADD_FAILURE is reached only when createObject returns. It records a failure without
        // throwing, so the catch block sees nothing but the error of createObject.
        try {
            createObject<IDispatch>(progId, u"host");
            ADD_FAILURE() << "created";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.number(), qz::err::CantCreateObject);
        }
    }
}

TEST(TessaroClasses, AWrapperIsNullUntilItGetsAValue) {
    const auto s = createObject<wrappedString>(progIdWrappedString);
    const auto n = createObject<wrappedLong>(progIdWrappedLong);
    const auto d = createObject<wrappedDouble>(progIdWrappedDouble);
    for (IDispatch* w : {static_cast<IDispatch*>(s.get()), static_cast<IDispatch*>(n.get()),
                         static_cast<IDispatch*>(d.get())})
        EXPECT_TRUE(isNull(w));
    // A wrapper that is null still reads as the empty value of its type and raises no error. The
    // long wrapper below does the same with 0.
    EXPECT_EQ(valueOf(s.get()), u"");

    check(n->put_Value(-7));
    EXPECT_FALSE(isNull(n.get()));
    // The name is written in lower case here and as Value further down, since access by name
    // ignores case.
    EXPECT_EQ(getProperty(n.get(), u"value").toInt32(), -7);
    // Value is the default member: the wrapper converts to its value.
    Variant converted;
    Variant object = Variant::fromObject(n.get());
    // VariantChangeType reads the object's default property and converts what it gets, so the long
    // -7 becomes the text "-7". This works only while Value stays the default member in the
    // wrapper's description.
    ASSERT_EQ(VariantChangeType(converted.get(), object.get(), 0, VT_BSTR), S_OK);
    EXPECT_EQ(converted.toString(), u"-7");

    // After IsNull is set to True the value reads as 0, not as the earlier -7, so old data does
    // not show through a null wrapper.
    putProperty(n.get(), u"IsNull", Variant::fromBool(true));
    EXPECT_TRUE(isNull(n.get()));
    EXPECT_EQ(getProperty(n.get(), u"Value").toInt32(), 0);
    // The text "2.5" goes into a property that holds a double, so it has to be converted on the
    // way to the wrapper.
    putProperty(d.get(), u"Value", Variant::fromString(u"2.5"));
    EXPECT_EQ(getProperty(d.get(), u"Value").toDouble(), 2.5);
    putProperty(d.get(), u"IsNull", Variant::fromBool(false));
    EXPECT_EQ(getProperty(d.get(), u"Value").toDouble(), 2.5) << "IsNull False keeps the value";
}

TEST(TessaroClasses, TheParameterObjectKeepsWhatItIsGivenAndSharesItsObject) {
    const ComPtr<wrappedString> wrapper = text(u"mrossi");
    const ComPtr<_Parametro> p = parameter(u"Tessaro.wrappedString", u"userId", wrapper.get());
    EXPECT_EQ(getProperty(p.get(), u"TypeName").toString(), u"Tessaro.wrappedString");
    EXPECT_EQ(getProperty(p.get(), u"WireName").toString(), u"userId");
    EXPECT_EQ(getProperty(p.get(), u"AuxText").toString(), u"");
    EXPECT_EQ(getProperty(p.get(), u"AuxNumber").toInt32(), 0);
    // Compares object identity, not content: the parameter must hand back the very wrapper it was
    // given, so that a value written into the wrapper later is seen through the parameter too.
    EXPECT_TRUE(sameObject(valueOf(p.get()).toObject().get(), wrapper.get()));

    // A by-reference Variant is stored as the value it refers to.
    LONG variable = 5;
    Variant reference = Variant::refTo(&variable);
    check(p->put_Value(reference.raw()));
    // Changed after the put on purpose. A parameter that kept the reference would now read 6,
    // while the stored copy still reads 5 and has the plain type VT_I4 without the by-reference
    // flag.
    variable = 6;
    EXPECT_EQ(valueOf(p.get()).vt(), VT_I4);
    EXPECT_EQ(valueOf(p.get()).toInt32(), 5);
}

TEST(TessaroClasses, TheTypeLibraryDescribesEveryInterface) {
    const InterfaceDesc* desc = describeObject(createObject<IDispatch>(progIdPortaDelegata).get());
    ASSERT_TRUE(desc);
    // The class was created through IDispatch, yet its description must be that of its own
    // interface and not of the logger interface that the first test asks it for.
    EXPECT_EQ(desc->iid, IID__PortaDelegata);
    EXPECT_EQ(desc->findName(u"Invoke"), 1);
    const auto record = make<TestRecord>();
    // A get and its setter are separate members, so the record's five properties count as ten.
    EXPECT_EQ(describeObject(record->as<IDispatch>())->members.size(), 10u);
}

} // namespace
} // namespace qz::tessaro::test
