// The reply objects that the direct builder makes as the direct reader reads a reply are those that
// buildReply makes from the decoded reply: the same classes, values and nesting, for replies of every
// shape. Compiled with the builders' sources; the record classes are the tests' stand-ins.

#include "DirectBuilder.h"
#include "ObjectTypes.h"
#include "ReplyBuilder.h"
#include "GateClasses.h"
#include "qzcom/Com.h"
#include "qzcom/DispatchProperty.h"
#include "tessaro/wire/Envelope.h"

#include <charconv>
#include <gtest/gtest.h>

// A record with a property of a record class and one of bytes, as the main library's records have.
struct _TestHolder : IDispatch {
    QZ_INTERFACE(_TestHolder, "{B0F5A3D4-7C61-4C0B-9C52-2B3A8E1F6D70}")
    virtual HRESULT get_inner(_TestRecord** result) = 0;
    // An object property is set by reference, so it is described with propPutRef below, where the
    // byte property uses propPut.
    virtual HRESULT putref_inner(_TestRecord* value) = 0;
    virtual HRESULT get_file(SAFEARRAY** result) = 0;
    virtual HRESULT put_file(SAFEARRAY** value) = 0;
    static const qz::InterfaceDesc& describe();
};

const qz::InterfaceDesc& _TestHolder::describe() {
    using H = _TestHolder;
    // The static is built at the first call and lives until the program ends, which lets callers
    // keep the reference. A get and its setter share one dispatch id. The order of the entries is
    // the order in which describeObject prints them, so the expected text has inner before file.
    static const qz::InterfaceDesc desc = qz::describeInterface<H>({
        qz::propGet<&H::get_inner>(u"inner", 0x68030001),
        qz::propPutRef<&H::putref_inner>(u"inner", 0x68030001),
        qz::propGet<&H::get_file>(u"file", 0x68030000, qz::returnsArrayOf(VT_UI1)),
        qz::propPut<&H::put_file>(u"file", 0x68030000, qz::param(u"file").arrayOf(VT_UI1)),
    });
    return desc;
}

// A class that does more than hold data, as the entry class does: a method beside a text property.
struct _TestEntry : IDispatch {
    QZ_INTERFACE(_TestEntry, "{7C1D9E42-3B8A-4F6E-A5D0-92E4B7C3F118}")
    virtual HRESULT get_Percorso(BSTR* result) = 0;
    virtual HRESULT put_Percorso(BSTR value) = 0;
    virtual HRESULT Avvia() = 0;
    static const qz::InterfaceDesc& describe();
};

const qz::InterfaceDesc& _TestEntry::describe() {
    using E = _TestEntry;
    // Avvia is described as a method, whereas _TestHolder describes nothing but properties. This
    // is what the refusal test at the end of the file relies on.
    static const qz::InterfaceDesc desc = qz::describeInterface<E>({
        qz::propGet<&E::get_Percorso>(u"Percorso", 1),
        qz::propPut<&E::put_Percorso>(u"Percorso", 1),
        qz::method<&E::Avvia>(u"Avvia", 2),
    });
    return desc;
}

namespace qz::tessaro::test {
namespace {

class TestEntry : public Object<TestEntry, _TestEntry> {
public:
    // Counts every construction, so that a test can prove that no object was made, even one that
    // was discarded straight away.
    TestEntry() { ++made; }
    // The caller receives a new string of its own and has to free it, as COM requires for a BSTR
    // result.
    HRESULT get_Percorso(BSTR* r) override {
        *r = allocBstr(percorso);
        return S_OK;
    }
    HRESULT put_Percorso(BSTR v) override {
        percorso = bstrView(v);
        return S_OK;
    }
    HRESULT Avvia() override { return S_OK; }
    std::u16string percorso;
    // Shared by all objects of the class and never reset. The refusal test expects 0, so another
    // test in the same program that creates a TestEntry would upset it.
    static inline int made = 0;
};

// The class is registered under its ProgID and marked creatable. When a reply that names it is
// refused, the reason is therefore neither an unknown name nor a class closed to creation.
const ClassRegistration<TestEntry> entry{u"TestEntry",
                                         guid("{2F8B6D13-94C7-4E0A-B1D5-6A3E8C7F2049}"),
                                         TypeFlags::Creatable,
                                         {u"QZ_VORTAK.TestEntry", {}}};

class TestHolder : public Object<TestHolder, _TestHolder> {
public:
    HRESULT get_inner(_TestRecord** r) override { return give(inner, r); }
    HRESULT putref_inner(_TestRecord* v) override { return keep(inner, v); }
    // Hands out a copy, and release() gives it up to the caller, since otherwise the temporary
    // SafeArray would free it at the end of the statement. A holder whose file was never set
    // returns a null array, which describe prints as "no array".
    HRESULT get_file(SAFEARRAY** r) override {
        *r = SafeArray::copyOf(file.get()).release();
        return S_OK;
    }
    // The caller keeps ownership of its array and only a copy is stored. A null argument is passed
    // on as a null array instead of being dereferenced.
    HRESULT put_file(SAFEARRAY** v) override {
        file = SafeArray::copyOf(v ? *v : nullptr);
        return S_OK;
    }
    ComPtr<_TestRecord> inner;
    SafeArray file;
};

const ClassRegistration<TestHolder> holder{u"TestHolder",
                                           guid("{1E0F6C2B-58A4-4B7E-8D33-7F2C9A41B5E6}"),
                                           TypeFlags::Creatable,
                                           {u"QZ_VORTAK.TestHolder", {}}};

// Declared ahead because describe and describeObject call each other: an object prints its
// properties, and a property may hold an object again.
std::string describe(const Variant& value);

// An object as its class and every property, read back through its own gets.
std::string describeObject(IDispatch* object) {
    // The qualifier is needed: without it the name would find this function itself, not the
    // library's lookup of the interface description.
    const InterfaceDesc* desc = qz::describeObject(object);
    if (!desc)
        return "an object without a description";
    std::string text = toUtf8(desc->name) + "{";
    for (const MemberDesc& member : desc->members) {
        // Setters are skipped so that each property is printed once, and a get with parameters
        // cannot be read by its dispatch id alone. The recursion ends because a reply is a tree;
        // an object that led back to itself would never finish.
        if (member.kind == MemberKind::Get && member.params.empty())
            text += toUtf8(member.name) + "=" + describe(getPropertyById(object, member.dispid)) + " ";
    }
    return text + "}";
}

std::string describe(const Variant& value) {
    const VARIANT& v = value.raw();
    // The array checks come before the switch because VT_ARRAY is a flag combined with the element
    // type, so such a value matches none of the cases below. A null array is told apart here from
    // an array without elements, which prints as "bytes()" or as empty brackets.
    if ((v.vt & VT_ARRAY) && !v.parray)
        return "no array";
    if (v.vt == (VT_ARRAY | VT_UI1)) {
        const SafeArray bytes = SafeArray::copyOf(v.parray);
        std::string text = "bytes(";
        // Both bounds are inclusive. An empty array has its upper bound one below the lower one,
        // so the loop does not run.
        for (LONG i = bytes.lowerBound(); i <= bytes.upperBound(); ++i)
            text += std::to_string(bytes.at(i).toInt32()) + " ";
        return text + ")";
    }
    if (v.vt == (VT_ARRAY | VT_VARIANT)) {
        const SafeArray elements = SafeArray::copyOf(v.parray);
        // The lower bound is part of the text, so an array that starts at 1 on one path and at 0
        // on the other counts as a difference even when the elements match.
        std::string text = "array from " + std::to_string(elements.lowerBound()) + "[";
        for (LONG i = elements.lowerBound(); i <= elements.upperBound(); ++i)
            text += describe(elements.at(i)) + ", ";
        return text + "]";
    }
    switch (v.vt) {
    case VT_EMPTY:
        return "Empty";
    case VT_NULL:
        return "Null";
    case VT_BSTR:
        return "\"" + toUtf8(value.toString()) + "\"";
    case VT_I4:
        return "long " + std::to_string(v.lVal);
    case VT_BOOL:
        return v.boolVal ? "True" : "False";
    // to_chars writes the shortest digits that read back as the same double and ignores the
    // locale: 74.5 gives "74.5" and 0 gives "0". Two different values therefore never print alike.
    // It adds no terminating zero, so the string is built from the start and the returned end.
    case VT_R8: {
        char digits[32];
        return "double " + std::string(digits, std::to_chars(digits, digits + sizeof digits, v.dblVal).ptr);
    }
    case VT_DISPATCH:
        // An object variant with a null pointer prints as "Nothing", which keeps it distinct from
        // the Empty and Null variants above.
        return v.pdispVal ? describeObject(v.pdispVal) : "Nothing";
    // Only the type number is printed, so two values of the same unlisted type look equal. A reply
    // shape that brings in a new type needs a case of its own here before its values are compared.
    default:
        return "vt " + std::to_string(v.vt);
    }
}

// Leaves the reply element open; each document below has to close it.
const std::string Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reply version=\"1\">";

// One record that covers the ways a property can arrive: with text, with a number, as null, as
// empty, and as a Variant. Both arguments are inserted as they are, so code must be valid XML text
// and attachment a complete value element, which may be another record.
std::string record(const std::string& code, const std::string& attachment) {
    return "<object type=\"QZ_VORTAK.TestRecord\">"
           "<property name=\"codice\" type=\"Tessaro.wrappedString\"><string>" +
           code +
           "</string></property>"
           "<property name=\"eta\" type=\"Tessaro.wrappedLong\"><long>31</long></property>"
           "<property name=\"peso\" type=\"Tessaro.wrappedDouble\"><null/></property>"
           "<property name=\"password\" type=\"Tessaro.wrappedString\"><empty/></property>"
           "<property name=\"allegato\" type=\"Variant\">" +
           attachment + "</property></object>";
}

struct Shape {
    const char* name;
    std::string document;
};

// The first entry has to stay first, because the test of the full description takes it by index
// and spells out its result. It nests a record in an array in a record in an array, and has one
// holder with every property filled and one with an empty inner and no file at all.
const Shape Shapes[] = {
    {"records inside arrays inside records",
     Head +
         "<result><object type=\"QZ_VORTAK.VortakResponse\">"
         "<property name=\"ErrorCode\" type=\"Tessaro.wrappedLong\"><long>0</long></property>"
         "<property name=\"ErrorDescr\" type=\"Tessaro.wrappedString\"><string>a &amp; "
         "\xC3\xA8</string></property>"
         "<property name=\"Result\" type=\"Variant\"><array>" +
         record("V-1", "<array>" + record("V-1.1", "<null/>") + "<empty/><long>-7</long></array>") +
         record("V-2", "<double>74.5</double>") +
         "<object type=\"QZ_VORTAK.TestHolder\"><property name=\"inner\" type=\"QZ_VORTAK.TestRecord\">" +
         record("V-3", "<string/>") +
         "</property><property name=\"file\" type=\"Variant\"><bytes>AAEC/w==</bytes></property></object>"
         "<object type=\"QZ_VORTAK.TestHolder\"><property name=\"inner\" "
         "type=\"QZ_VORTAK.TestRecord\"><empty/>"
         "</property></object></array></property></object></result></reply>"},
    {"Null and Empty in a response",
     Head + "<result><object type=\"QZ_VORTAK.VortakResponse\">"
            "<property name=\"ErrorCode\" type=\"Tessaro.wrappedLong\"><null/></property>"
            "<property name=\"ErrorDescr\" type=\"Tessaro.wrappedString\"><empty/></property>"
            "<property name=\"Result\" type=\"Variant\"><null/></property></object></result></reply>"},
    {"a Variant of bytes",
     Head + "<result><object type=\"QZ_VORTAK.VortakResponse\"><property name=\"Result\" "
            "type=\"Variant\"><bytes>3q2+7w==</bytes></property></object></result></reply>"},
    {"a fault with a response", Head + "<fault>Sessione scaduta</fault><result><object type=\"QZ_VORTAK."
                                       "VortakResponse\"/></result></reply>"},
    {"the resource report and a wrapper in a Variant",
     Head + "<result><object type=\"Tessaro.ResourceReport\">"
            "<property name=\"Status\" type=\"Tessaro.wrappedLong\"><long>2</long></property>"
            "<property name=\"Details\" type=\"Variant\"><object type=\"Tessaro.wrappedString\">"
            "<property name=\"Value\" type=\"Variant\"><string>db</string></property></object>"
            "</property></object></result></reply>"},
    {"an Empty result", Head + "<result><empty/></result></reply>"},
    {"a Null result", Head + "<result><null/></result></reply>"},
};

// What the old path gives: the reply decoded, then built.
Variant decodedAndBuilt(const std::string& document) {
    // Uses a class cache of its own, so nothing that the direct path has looked up can help the
    // decoded path along.
    ClassCache classes;
    return buildReply(wire::decodeReply(document, servedTypes()).result, classes);
}

TEST(ReplyObjects, TheDirectPathBuildsWhatTheDecodedReplyBuilds) {
    // Each shape gets a new cache and builder, so no result or class lookup carries over. The
    // ASSERT matters as much as the comparison: a direct reader that declined a shape would
    // otherwise leave nothing worth comparing. Only the results are compared, so the fault text of
    // the fourth shape plays no part here.
    for (const Shape& shape : Shapes) {
        ClassCache classes;
        DirectBuilder builder(classes);
        wire::DirectReply direct;
        ASSERT_TRUE(wire::readReplyDirectly(shape.document, servedTypes(), {}, builder, direct))
            << shape.name;
        EXPECT_EQ(describe(builder.takeResult()), describe(decodedAndBuilt(shape.document))) << shape.name;
    }
}

// The comparison above would also pass if describe lost the same value on both sides. Spelling out
// the whole text for one rich reply rules that out for the kinds of value it contains.
TEST(ReplyObjects, TheDescriptionComparedShowsEveryValue) {
    ClassCache classes;
    DirectBuilder builder(classes);
    wire::DirectReply direct;
    ASSERT_TRUE(wire::readReplyDirectly(Shapes[0].document, servedTypes(), {}, builder, direct));
    // resultType gives the class name as the reply wrote it, while the description below starts
    // with the interface's name, _TestResponse.
    EXPECT_EQ(builder.resultType(), u"QZ_VORTAK.VortakResponse");
    // Shows how null and empty differ for a wrapper property. The null peso becomes a wrapper
    // object with IsNull True and value 0, whereas the empty password becomes no object at all. In
    // a Variant property such as allegato, null is simply Null.
    const std::string inner =
        "_TestRecord{codice=wrappedString{Value=\"V-1.1\" IsNull=False } eta=wrappedLong{Value=long 31 "
        "IsNull=False } peso=wrappedDouble{Value=double 0 IsNull=True } password=Nothing allegato=Null }";
    // The empty string element of V-3 must come out as "" and not as Empty. The base64 text of the
    // file turns into the bytes 0, 1, 2 and 255, and the second holder, whose reply has no file
    // property, shows "no array".
    EXPECT_EQ(
        describe(builder.takeResult()),
        "_TestResponse{ErrorCode=wrappedLong{Value=long 0 IsNull=False } ErrorDescr=wrappedString{Value=\"a "
        "& "
        "\xC3\xA8\" IsNull=False } Result=array from 0[_TestRecord{codice=wrappedString{Value=\"V-1\" "
        "IsNull=False } eta=wrappedLong{Value=long 31 IsNull=False } peso=wrappedDouble{Value=double 0 "
        "IsNull=True } password=Nothing allegato=array from 0[" +
            inner +
            ", Empty, long -7, ] }, _TestRecord{codice=wrappedString{Value=\"V-2\" IsNull=False } "
            "eta=wrappedLong{Value=long 31 IsNull=False } peso=wrappedDouble{Value=double 0 IsNull=True } "
            "password=Nothing allegato=double 74.5 }, _TestHolder{inner=_TestRecord{codice=wrappedString{"
            "Value=\"V-3\" IsNull=False } eta=wrappedLong{Value=long 31 IsNull=False } peso=wrappedDouble{"
            "Value=double 0 IsNull=True } password=Nothing allegato=\"\" } file=bytes(0 1 2 255 ) }, "
            "_TestHolder{inner=Nothing file=no array }, ] }");
}

// What the direct builder cannot make, buildReply reports: it leaves the reply to it.
TEST(ReplyObjects, APropertyTheClassLacksIsLeftToTheDecodedPath) {
    const std::string document = Head +
                                 "<result><object type=\"QZ_VORTAK.TestRecord\"><property name=\"nessuna\" "
                                 "type=\"Variant\"><long>1</long></property></object></result></reply>";
    ClassCache classes;
    DirectBuilder builder(classes);
    wire::DirectReply direct;
    // The direct path declines with false instead of throwing, which leaves the caller free to
    // take the decoded path for the same document.
    EXPECT_FALSE(wire::readReplyDirectly(document, servedTypes(), {}, builder, direct));
    // The record had been named before its unknown property turned up, yet the builder must not
    // hand out a half-filled object: after a refusal its result is Empty.
    EXPECT_TRUE(builder.takeResult().isEmpty());
    try {
        decodedAndBuilt(document);
        ADD_FAILURE() << "built";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), 50012);
    }
}

// A reply carries data: a class that does more is refused on both paths, before any object of it
// is made, wherever it stands in the reply.
TEST(ReplyObjects, AClassThatCarriesMoreThanDataIsRefusedOnBothPaths) {
    // The last three classes can be created by ProgID at runtime, as ObjectsTest shows, so being
    // creatable is not enough for a class to be allowed in a reply.
    for (const char* type :
         {"QZ_VORTAK.TestEntry", "Tessaro.PortaDelegata", "Tessaro.ConfigReader", "Tessaro.Parametro"}) {
        SCOPED_TRACE(type);
        // The refused object stands in an array inside the Variant property of an accepted
        // response, so a check of the outermost type alone would miss it.
        const std::string document =
            Head +
            "<result><object type=\"QZ_VORTAK.VortakResponse\"><property name=\"Result\" "
            "type=\"Variant\"><array><object type=\"" +
            type + "\"/></array></property></object></result></reply>";
        ClassCache classes;
        DirectBuilder builder(classes);
        wire::DirectReply direct;
        EXPECT_FALSE(wire::readReplyDirectly(document, servedTypes(), {}, builder, direct));
        try {
            decodedAndBuilt(document);
            ADD_FAILURE() << "built";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.number(), 50012);
            // The full text is compared, including the class name as written in the reply, so that
            // the message tells which object caused the refusal.
            EXPECT_EQ(toUtf8(error.description()), "reply of an unexpected type: Tessaro does not create " +
                                                       std::string(type) + ", which carries more than data");
        }
    }
    // Checked after both paths have run for all the types. Refusing an object once it had been
    // constructed would already leave a count here.
    EXPECT_EQ(TestEntry::made, 0);
}

} // namespace
} // namespace qz::tessaro::test
