// Every automation type where values are handled by type: the caller's variable that a
// by-reference argument writes back, a record's fields, an array's elements, the value a
// reference refers to, and the type names of the listing. The stores own what they hold: an
// old string is freed, an old object released, an old array destroyed (checked under ASan).

#include "TestSupport.h"
#include "component/SampleClass.h"
#include "qzcom/SafeArray.h"

#include <utility>
#include <vector>

using qz::Variant;

namespace {

// Release returns the count left after it, so the pair reads the current count and changes
// nothing. The object must not be null.
ULONG refsOf(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

// Each member swaps its argument with what the locker holds.
struct _Locker : IDispatch {
    QZ_INTERFACE(_Locker, "{30CF581B-DACB-4FBB-8E15-1079829163AF}")
    virtual HRESULT SwapValue(VARIANT* item) = 0;
    virtual HRESULT SwapObject(IDispatch** item) = 0;
    virtual HRESULT SwapSample(_Sample** item) = 0;
    static const qz::InterfaceDesc& describe();
};
// The description is built once, on first use. The names given here are the ones the fixture's
// swap() looks up, so they must match the strings the tests pass.
inline const qz::InterfaceDesc& _Locker::describe() {
    static const qz::InterfaceDesc d = qz::describeInterface<_Locker>({
        qz::method<&_Locker::SwapValue>(u"SwapValue", 0x60030000, qz::param(u"item")),
        qz::method<&_Locker::SwapObject>(u"SwapObject", 0x60030001, qz::param(u"item")),
        qz::method<&_Locker::SwapSample>(u"SwapSample", 0x60030002, qz::param(u"item")),
    });
    return d;
}

// What a test puts in the public members is what the next swap hands out, and afterwards they show
// what the callee received.
class Locker : public qz::Object<Locker, _Locker> {
public:
    HRESULT SwapValue(VARIANT* item) override {
        // Exchanges the two VARIANTs bit by bit. Ownership moves both ways with no copy and no
        // AddRef, so neither side may clear its old value.
        std::swap(*item, held.raw());
        return S_OK;
    }
    HRESULT SwapObject(IDispatch** item) override {
        // Exchanges the raw pointers together with the references they own. No count changes,
        // which lets the tests compare counts before and after a call.
        std::swap(*item, *object.inOut());
        return S_OK;
    }
    HRESULT SwapSample(_Sample** item) override {
        std::swap(*item, *sample.inOut());
        return S_OK;
    }
    Variant held;
    qz::ComPtr<IDispatch> object;
    qz::ComPtr<_Sample> sample;
};

// A record with a field of each kind of owner.
struct Shelf {
    // The struct has no destructor, so nothing frees these fields by itself. Clearing, copying and
    // destroying go through the record info made from describe(), which knows the kind of each
    // field.
    BSTR label;
    LONG count;
    VARIANT content;
    IDispatch* owner;
    _Sample* sample;
    static const qz::RecordDesc& describe();
};
inline const qz::RecordDesc& Shelf::describe() {
    static const qz::RecordDesc d =
        qz::describeRecord<Shelf>(u"Shelf", qz::guid("{3E5863AE-98EA-49D4-8413-A4FAC855F4C8}"),
                                  {qz::field<&Shelf::label>(u"label"), qz::field<&Shelf::count>(u"count"),
                                   qz::field<&Shelf::content>(u"content"), qz::field<&Shelf::owner>(u"owner"),
                                   qz::field<&Shelf::sample>(u"sample")});
    return d;
}

// The temporary owns and destroys a copy, so the array passed in remains the property of its
// owner.
std::vector<std::uint8_t> bytesOf(SAFEARRAY* array) {
    return qz::SafeArray::copyOf(array).toBytes();
}

class AutomationTypesTest : public BalancedTest {
protected:
    // The objects are made after the base's SetUp and released before its TearDown, so the base
    // brackets their whole lifetime.
    void SetUp() override {
        BalancedTest::SetUp();
        locker = qz::make<Locker>();
        a = qz::make<Sample>();
        b = qz::make<Sample>();
    }
    void TearDown() override {
        // The locker may still hold references to the samples from the last swap; resetting all
        // three drops those too.
        locker.reset();
        a.reset();
        b.reset();
        BalancedTest::TearDown();
    }

    // Calls a swap member with one argument, as a late-bound caller does.
    HRESULT swap(std::u16string name, VARIANT argument) {
        // GetIDsOfNames takes a non-const string pointer, so the name arrives by value and its own
        // buffer is passed.
        LPOLESTR names[] = {name.data()};
        DISPID id = 0;
        qz::ComPtr<IDispatch> disp = locker.as<IDispatch>();
        EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        // One positional argument and no named ones. Result, exception info and argument index are
        // all null, so a failure shows only in the returned HRESULT.
        DISPPARAMS dp{&argument, nullptr, 1, 0};
        return disp->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, nullptr, nullptr);
    }
    // The result borrows the variable and owns nothing, so the variable must outlive the call.
    // VT_I2 (2) becomes 0x4002, and VT_ARRAY | VT_UI1 (0x2011) becomes 0x6011.
    static VARIANT refOf(VARTYPE vt, void* variable) {
        VARIANT r;
        VariantInit(&r);
        r.vt = static_cast<VARTYPE>(VT_BYREF | vt);
        r.byref = variable;
        return r;
    }
    // The returned pointer owns a reference. With get() it lasts only to the end of the full
    // expression; with detach() the test takes the reference over and must release it.
    static qz::ComPtr<IDispatch> dispatchOf(const qz::ComPtr<Sample>& s) { return s.as<IDispatch>(); }

    qz::ComPtr<Locker> locker;
    qz::ComPtr<Sample> a, b;
};

TEST_F(AutomationTypesTest, ByReferenceVariableOfAnotherTypeTakesTheConvertedValue) {
    SHORT i2 = 1;
    // The SHORT goes in as the VARIANT's value and the double 2.5 comes out. Writing it back
    // rounds a half to the even neighbour, so 2.5 gives 2 and not 3.
    locker->held = Variant::fromDouble(2.5);
    ASSERT_EQ(swap(u"SwapValue", refOf(VT_I2, &i2)), S_OK);
    EXPECT_EQ(i2, 2);
    EXPECT_EQ(locker->held.vt(), VT_I2); // the callee got the caller's value as it is

    BYTE ui1 = 1;
    locker->held = Variant::fromString(u"200");
    ASSERT_EQ(swap(u"SwapValue", refOf(VT_UI1, &ui1)), S_OK);
    EXPECT_EQ(ui1, 200);
    double r8 = 0;
    locker->held = Variant::fromString(u"1.5");
    ASSERT_EQ(swap(u"SwapValue", refOf(VT_R8, &r8)), S_OK);
    EXPECT_EQ(r8, 1.5);
    VARIANT_BOOL flag = VARIANT_FALSE;
    // A number that is not zero becomes VARIANT_TRUE, which is -1; the 4 itself is not stored.
    locker->held = Variant::fromInt32(4);
    ASSERT_EQ(swap(u"SwapValue", refOf(VT_BOOL, &flag)), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);

    // a string: the old one freed, the new one the variable's own
    qz::Bstr text(u"old");
    locker->held = Variant::fromInt32(7);
    ASSERT_EQ(swap(u"SwapValue", refOf(VT_BSTR, text.inOut())), S_OK);
    EXPECT_EQ(text, u"7");
    EXPECT_EQ(locker->held.toString(), u"old");

    // an object: the old one released, the new one held with a reference of its own
    IDispatch* object = dispatchOf(a).detach();
    locker->held = Variant::fromObject(dispatchOf(b).get());
    // The counts are taken after the setup, so a's includes the reference of the variable and b's
    // the one in the locker. The swap trades these two places, and both totals must stay equal.
    const ULONG aRefs = refsOf(a->unknown()), bRefs = refsOf(b->unknown());
    ASSERT_EQ(swap(u"SwapValue", refOf(VT_DISPATCH, &object)), S_OK);
    EXPECT_TRUE(qz::sameObject(object, b->unknown()));
    EXPECT_EQ(refsOf(a->unknown()), aRefs); // the variable's reference went to the locker
    EXPECT_EQ(refsOf(b->unknown()), bRefs);
    object->Release();

    // an array: the old one destroyed, the new one a copy of its own
    SAFEARRAY* array = qz::SafeArray::bytes(std::vector<std::uint8_t>{1, 2}).release();
    // fromArray takes over the released array, so the locker's Variant is its only owner.
    locker->held = Variant::fromArray(qz::SafeArray::bytes(std::vector<std::uint8_t>{9}).release(), VT_UI1);
    ASSERT_EQ(swap(u"SwapValue", refOf(VT_ARRAY | VT_UI1, &array)), S_OK);
    EXPECT_EQ(bytesOf(array), std::vector<std::uint8_t>{9});
    EXPECT_EQ(bytesOf(locker->held.raw().parray), (std::vector<std::uint8_t>{1, 2}));

    // a value that does not convert leaves the variable as it was
    SAFEARRAY* kept = array;
    // The member itself runs and returns S_OK. The error arises afterwards, when the string has to
    // be written back into an array variable.
    locker->held = Variant::fromString(u"x");
    EXPECT_EQ(swap(u"SwapValue", refOf(VT_ARRAY | VT_UI1, &array)), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(array, kept);
    EXPECT_EQ(bytesOf(array), std::vector<std::uint8_t>{9});
    object = dispatchOf(a).detach();
    locker->held = Variant::fromInt32(3);
    EXPECT_EQ(swap(u"SwapValue", refOf(VT_DISPATCH, &object)), DISP_E_TYPEMISMATCH);
    EXPECT_TRUE(qz::sameObject(object, a->unknown()));
    object->Release();
    // The variable holds a raw pointer that no wrapper owns, so the test has to destroy the array
    // itself.
    SafeArrayDestroy(array);
}

TEST_F(AutomationTypesTest, ObjectReferencesWriteBackAsTheirPlainInterface) {
    // a typed parameter given an IDispatch variable: converted in, written back as IDispatch
    IDispatch* object = dispatchOf(a).detach();
    // The new ComPtr takes a reference of its own; b keeps the one it has.
    locker->sample = qz::ComPtr<_Sample>(b.get());
    ASSERT_EQ(swap(u"SwapSample", refOf(VT_DISPATCH, &object)), S_OK);
    // Pointers to different interfaces of one object can differ in value, so identity is compared
    // instead of addresses.
    EXPECT_TRUE(qz::sameObject(object, b->unknown()));
    EXPECT_TRUE(qz::sameObject(locker->sample.get(), a->unknown()));
    object->Release();

    // an IDispatch parameter given an IUnknown variable: written back as IUnknown
    IUnknown* unknown = a->unknown();
    // unknown() only lends its pointer. The write-back releases the variable's old value, so the
    // variable must own a reference first.
    unknown->AddRef();
    locker->object = b.as<IDispatch>();
    ASSERT_EQ(swap(u"SwapObject", refOf(VT_UNKNOWN, &unknown)), S_OK);
    EXPECT_TRUE(qz::sameObject(unknown, b->unknown()));
    EXPECT_TRUE(qz::sameObject(locker->object.get(), a->unknown()));
    unknown->Release();

    // the exact type: the callee works on the caller's variable itself
    object = dispatchOf(b).detach();
    // Borrowed, with no reference added. Nothing is converted in this call, so the variable must
    // end up with exactly this pointer, and plain equality is the right test.
    IDispatch* const held = locker->object.get();
    ASSERT_EQ(swap(u"SwapObject", refOf(VT_DISPATCH, &object)), S_OK);
    EXPECT_EQ(object, held);
    object->Release();
}

TEST_F(AutomationTypesTest, RecordFieldsOwnTheirValues) {
    qz::ComPtr<IRecordInfo> info = qz::recordInfoOf(Shelf::describe());
    qz::Record<Shelf> shelf;
    // Returns the HRESULT instead of checking it, because some of the calls below are meant to
    // fail.
    auto put = [&](const char16_t* field, const Variant& value) {
        return info->PutField(&shelf.value, field, value.get());
    };
    auto get = [&](const char16_t* field) {
        Variant out;
        EXPECT_EQ(info->GetField(&shelf.value, field, out.get()), S_OK);
        return out;
    };

    ASSERT_EQ(put(u"label", Variant::fromString(u"first")), S_OK);
    // Field names match without regard to case, and the number 2 is converted to the field's
    // string type.
    ASSERT_EQ(put(u"LABEL", Variant::fromInt32(2)), S_OK); // the old string freed
    EXPECT_EQ(qz::bstrView(shelf->label), u"2");
    // GetField hands out a copy, so the two string pointers must differ.
    EXPECT_NE(get(u"label").raw().bstrVal, shelf->label);
    ASSERT_EQ(put(u"count", Variant::fromString(u"12")), S_OK);
    // The failed conversion must leave the 12 stored by the line before.
    EXPECT_EQ(put(u"count", Variant::fromString(u"x")), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(shelf->count, 12);

    // a Variant field takes the value a reference refers to, and its own copy of an array
    qz::SafeArray bytes = qz::SafeArray::bytes(std::vector<std::uint8_t>{4, 5});
    Variant array = Variant::fromArray(bytes.release(), VT_UI1);
    // The reference points into the Variant above and does not own its array. The field must store
    // the array itself, so its type carries no VT_BYREF.
    Variant arrayRef = Variant::refTo(array.get());
    ASSERT_EQ(put(u"content", arrayRef), S_OK);
    ASSERT_EQ(shelf->content.vt, VT_ARRAY | VT_UI1);
    EXPECT_NE(shelf->content.parray, array.raw().parray);
    EXPECT_EQ(bytesOf(get(u"content").raw().parray), (std::vector<std::uint8_t>{4, 5}));

    // objects: one reference each, the old one released; a typed field asks for its interface
    const ULONG aRefs = refsOf(a->unknown()), bRefs = refsOf(b->unknown());
    ASSERT_EQ(put(u"owner", Variant::fromObject(dispatchOf(a).get())), S_OK);
    ASSERT_EQ(put(u"owner", Variant::fromObject(dispatchOf(b).get())), S_OK);
    EXPECT_EQ(refsOf(a->unknown()), aRefs);
    EXPECT_EQ(refsOf(b->unknown()), bRefs + 1);
    ASSERT_EQ(put(u"sample", Variant::fromObject(dispatchOf(a).get())), S_OK);
    // The typed field must hold the _Sample pointer of the object and not its IDispatch one, so
    // the raw addresses are compared.
    EXPECT_EQ(static_cast<void*>(shelf->sample), static_cast<void*>(static_cast<_Sample*>(a.get())));
    // An object that does not offer _Sample. The refused put must keep the old object and its
    // reference, so a stays one above the baseline.
    qz::ComPtr<Counted> stranger = qz::make<Counted>();
    EXPECT_EQ(put(u"sample", Variant::fromUnknown(stranger->unknown())), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(static_cast<void*>(shelf->sample), static_cast<void*>(static_cast<_Sample*>(a.get())));
    EXPECT_EQ(refsOf(a->unknown()), aRefs + 1);

    // a copy owns copies: its own string and array, one more reference to each object
    void* copy = nullptr;
    ASSERT_EQ(info->RecordCreateCopy(&shelf.value, &copy), S_OK);
    const Shelf& c = *static_cast<Shelf*>(copy);
    EXPECT_NE(c.label, shelf->label);
    EXPECT_NE(c.content.parray, shelf->content.parray);
    EXPECT_EQ(c.count, 12);
    // One reference from the record and one from its copy: b through owner, a through sample.
    EXPECT_EQ(refsOf(b->unknown()), bRefs + 2);
    EXPECT_EQ(refsOf(a->unknown()), aRefs + 2);
    // Destroys the copy's contents and its memory, so the reference c must not be used after this
    // line.
    ASSERT_EQ(info->RecordDestroy(copy), S_OK);
    EXPECT_EQ(refsOf(b->unknown()), bRefs + 1);

    // clearing releases everything and leaves the fields empty
    ASSERT_EQ(info->RecordClear(&shelf.value), S_OK);
    EXPECT_EQ(shelf->label, nullptr);
    EXPECT_EQ(shelf->content.vt, VT_EMPTY);
    EXPECT_EQ(shelf->owner, nullptr);
    EXPECT_EQ(refsOf(a->unknown()), aRefs);
    EXPECT_EQ(refsOf(b->unknown()), bRefs);
}

TEST_F(AutomationTypesTest, ArrayElementsOfEachType) {
    // Element sizes in bytes. The 8 for strings and objects is the size of a pointer in a 64-bit
    // build.
    const std::pair<VARTYPE, UINT> sizes[] = {
        {VT_UI1, 1},      {VT_I2, 2},      {VT_BOOL, 2},
        {VT_I4, 4},       {VT_R8, 8},      {VT_BSTR, 8},
        {VT_DISPATCH, 8}, {VT_UNKNOWN, 8}, {VT_VARIANT, sizeof(VARIANT)},
    };
    for (const auto& [vt, size] : sizes) {
        qz::SafeArray array = qz::SafeArray::vector(vt, 0, 2);
        EXPECT_EQ(SafeArrayGetElemsize(array.get()), size) << vt;
    }
    // These types cannot be elements of a plain vector, and creation answers with null instead of
    // an array.
    const VARTYPE refused[] = {VT_ERROR, VT_EMPTY, VT_RECORD, VT_ARRAY | VT_UI1};
    for (VARTYPE vt : refused)
        EXPECT_EQ(SafeArrayCreateVector(vt, 0, 1), nullptr) << vt;

    // object elements: each holds a reference; a replaced or destroyed one is released
    const ULONG aRefs = refsOf(a->unknown()), bRefs = refsOf(b->unknown());
    for (VARTYPE vt : {VT_DISPATCH, VT_UNKNOWN}) {
        qz::SafeArray objects = qz::SafeArray::vector(vt, 0, 2);
        // Both elements hold the same object, each with its own reference, hence two above the
        // baseline. Replacing one with b brings a down to one above.
        objects.put(0, Variant::fromObject(dispatchOf(a).get()));
        objects.put(1, Variant::fromObject(dispatchOf(a).get()));
        EXPECT_EQ(refsOf(a->unknown()), aRefs + 2);
        objects.put(1, Variant::fromUnknown(b->unknown()));
        EXPECT_EQ(refsOf(a->unknown()), aRefs + 1);
        EXPECT_TRUE(qz::sameObject(objects.at(1).toObject().get(), b->unknown()));
    }
    // The array of each round is destroyed at the end of the loop body, so the counts must be back
    // where they began.
    EXPECT_EQ(refsOf(a->unknown()), aRefs);
    EXPECT_EQ(refsOf(b->unknown()), bRefs);
}

TEST_F(AutomationTypesTest, ReferenceGivesTheValueOfItsVariable) {
    SHORT i2 = -2;
    LONG i4 = 70000;
    BYTE ui1 = 250;
    double r8 = 0.25;
    VARIANT_BOOL flag = VARIANT_TRUE;
    // An error value with this code is how Automation marks an omitted optional argument, so the
    // expected value is Variant::missing().
    SCODE code = DISP_E_PARAMNOTFOUND;
    qz::Bstr text(u"text");
    IDispatch* object = dispatchOf(a).detach();
    // Borrowed with no AddRef, since the variable is only read here; the copies take references of
    // their own.
    IUnknown* unknown = b->unknown();
    const struct {
        VARIANT ref;
        Variant expected;
    } cases[] = {
        {refOf(VT_I2, &i2), Variant::fromInt16(-2)},
        {refOf(VT_I4, &i4), Variant::fromInt32(70000)},
        {refOf(VT_UI1, &ui1), Variant::fromByte(250)},
        {refOf(VT_R8, &r8), Variant::fromDouble(0.25)},
        {refOf(VT_BOOL, &flag), Variant::fromBool(true)},
        {refOf(VT_ERROR, &code), Variant::missing()},
        {refOf(VT_BSTR, text.inOut()), Variant::fromString(u"text")},
        {refOf(VT_DISPATCH, &object), Variant::fromObject(object)},
        {refOf(VT_UNKNOWN, &unknown), Variant::fromUnknown(unknown)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "vt " << (c.ref.vt & ~VT_BYREF));
        Variant value;
        ASSERT_EQ(VariantCopyInd(value.get(), &c.ref), S_OK);
        ASSERT_EQ(value.vt(), c.expected.vt());
        if (value.vt() == VT_BSTR) {
            // A string must be a duplicate: same text, different pointer.
            EXPECT_NE(value.raw().bstrVal, text.get());
            EXPECT_EQ(qz::bstrView(value.raw().bstrVal), u"text");
        } else {
            // Compares all eight bytes of the value: the bit pattern of a double, the address of
            // an object. For the smaller types the unused bytes have to match as well.
            EXPECT_EQ(value.raw().llVal, c.expected.raw().llVal);
        }
    }
    // Gives back the reference detached above; the Variants in the table release their own.
    object->Release();
}

TEST_F(AutomationTypesTest, TypeNamesAndDefaultValuesInTheListing) {
    // A pointer type with an interface name prints that name, otherwise the plain interface. A
    // type without a name of its own prints as vt and its number: VT_R4 is 4, so vt4.
    const std::pair<qz::TypeDesc, std::u16string_view> names[] = {
        {qz::TypeDesc{VT_I2}, u"short"},
        {qz::TypeDesc{VT_I4}, u"long"},
        {qz::TypeDesc{VT_UI1}, u"unsigned char"},
        {qz::TypeDesc{VT_R8}, u"double"},
        {qz::TypeDesc{VT_BOOL}, u"VARIANT_BOOL"},
        {qz::TypeDesc{VT_ERROR}, u"SCODE"},
        {qz::TypeDesc{VT_BSTR}, u"BSTR"},
        {qz::TypeDesc{VT_DISPATCH}, u"IDispatch*"},
        {qz::TypeDesc{VT_UNKNOWN}, u"IUnknown*"},
        {qz::TypeDesc{VT_DISPATCH, u"_Sample"}, u"_Sample*"},
        {qz::TypeDesc{VT_UNKNOWN, u"ICounted"}, u"ICounted*"},
        {qz::TypeDesc{VT_VARIANT}, u"VARIANT"},
        {qz::TypeDesc{VT_EMPTY}, u"EMPTY"},
        {qz::TypeDesc{VT_VOID}, u"void"},
        {qz::TypeDesc{VT_ARRAY | VT_UI1}, u"SAFEARRAY(unsigned char)"},
        {qz::TypeDesc{VT_ARRAY | VT_DISPATCH}, u"SAFEARRAY(IDispatch*)"},
        {qz::TypeDesc{VT_RECORD, {}, IID{}, &SampleRecord::describe}, u"SampleRecord"},
        {qz::TypeDesc{VT_R4}, u"vt4"},
    };
    for (const auto& [type, name] : names)
        EXPECT_EQ(utf8(type.text()), utf8(name));

    // Strings are quoted, so the text Empty cannot be mistaken for an empty Variant. An omitted
    // value prints as a question mark.
    const std::pair<Variant, std::u16string_view> defaults[] = {
        {Variant::fromInt16(-3), u"-3"},
        {Variant::fromInt32(70000), u"70000"},
        {Variant::fromByte(255), u"255"},
        {Variant::fromDouble(2.5), u"2.5"},
        {Variant::fromDouble(1e20), u"1E+20"},
        {Variant::fromBool(true), u"True"},
        {Variant::fromBool(false), u"False"},
        {Variant::fromString(u"a b"), u"\"a b\""},
        {Variant(), u"Empty"},
        {Variant::null(), u"Null"},
        {Variant::missing(), u"?"},
    };
    for (const auto& [value, text] : defaults) {
        qz::ParamDesc p;
        p.name = u"p";
        p.type = qz::TypeDesc{VT_VARIANT};
        p.flags = qz::ParamFlag::In | qz::ParamFlag::Optional;
        // A separate flag is needed because an empty Variant is itself a possible default, printed
        // as Empty.
        p.hasDefault = true;
        p.defaultValue = value;
        // The parts are name, type and flags joined by colons, then the default: the first row
        // gives p:VARIANT:in:optional=-3.
        EXPECT_EQ(utf8(p.text()), "p:VARIANT:in:optional=" + utf8(text));
    }
}

} // namespace
