// Values: BSTR, VARIANT copy rules and conversions, SAFEARRAY, numeric helpers.

#include "TestSupport.h"
#include "qzcom/Convert.h"
#include "qzcom/Guid.h"
#include "qzcom/SafeArray.h"

#include <cmath>
#include <cstring>

using qz::Variant;

namespace {

// Inherits the live-object check, so a test here must give back each object it makes before
// TearDown runs.
class ValueTest : public BalancedTest {};

TEST_F(ValueTest, BstrKeepsLengthAndEmbeddedNuls) {
    // The nul in the middle must count: length 3, byte length 3 * 2 = 6. Index 3 is then the
    // terminator that follows the counted characters.
    const char16_t text[] = {u'a', 0, u'b'};
    BSTR b = SysAllocStringLen(text, 3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(SysStringByteLen(b), 6u);
    EXPECT_EQ(b[3], u'\0');
    EXPECT_EQ(qz::bstrView(b), std::u16string_view(text, 3));
    qz::Bstr copy = qz::Bstr(qz::bstrView(b));
    EXPECT_EQ(copy.length(), 3u);
    SysFreeString(b);
    // a null BSTR reads as the empty string
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_TRUE(qz::bstrView(nullptr).empty());
    // Allocating from a null pointer gives a null BSTR, not an allocated empty one.
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
}

TEST_F(ValueTest, CopyDuplicatesString) {
    Variant original = Variant::fromString(u"abc");
    Variant copy(original);
    ASSERT_EQ(copy.vt(), VT_BSTR);
    EXPECT_NE(copy.raw().bstrVal, original.raw().bstrVal);
    // Writes through the original's own buffer; a copy that shared the pointer would now read
    // "Xbc".
    original.raw().bstrVal[0] = u'X';
    EXPECT_EQ(qz::bstrView(copy.raw().bstrVal), u"abc");
}

TEST_F(ValueTest, CopySharesObjectWithOneMoreReference) {
    qz::ComPtr<Counted> object = qz::make<Counted>();
    // The checks compare with this starting count, so they hold whatever references the ComPtr
    // itself accounts for.
    const ULONG before = object->refs();
    {
        // The inner block ends the life of both Variants. Their two references must go with them,
        // which the final check outside the block confirms.
        Variant original = Variant::fromUnknown(object->unknown());
        EXPECT_EQ(object->refs(), before + 1);
        Variant copy;
        ASSERT_EQ(VariantCopy(copy.get(), original.get()), S_OK);
        EXPECT_EQ(copy.raw().punkVal, original.raw().punkVal);
        EXPECT_EQ(object->refs(), before + 2);
    }
    EXPECT_EQ(object->refs(), before);
}

TEST_F(ValueTest, CopyCopiesArrayWhole) {
    qz::SafeArray bytes = qz::SafeArray::bytes(std::vector<std::uint8_t>{1, 2, 3});
    Variant original = Variant::fromArray(bytes.release(), VT_UI1);
    Variant copy(original);
    ASSERT_EQ(copy.vt(), VT_ARRAY | VT_UI1);
    EXPECT_NE(copy.raw().parray, original.raw().parray);
    // Changes the original's storage directly, so a copy that shared pvData would read 99, 2, 3.
    static_cast<std::uint8_t*>(original.raw().parray->pvData)[0] = 99;
    EXPECT_EQ(qz::SafeArray::copyOf(copy.raw().parray).toBytes(), (std::vector<std::uint8_t>{1, 2, 3}));

    // an array of Variants is copied element by element, strings duplicated
    qz::SafeArray items = qz::SafeArray::vector(VT_VARIANT, 0, 2);
    items.put(0, Variant::fromString(u"one"));
    items.put(1, Variant::fromInt32(2));
    Variant list = Variant::fromArray(items.release(), VT_VARIANT);
    Variant listCopy(list);
    // Takes a further copy to read through, so listCopy still holds its own array for the pointer
    // comparison below.
    qz::SafeArray view = qz::SafeArray::copyOf(listCopy.raw().parray);
    EXPECT_EQ(view.at(0).toString(), u"one");
    // Element 0 is the string "one" in both arrays, so bstrVal is the member in use. Different
    // pointers show that the string was duplicated and not merely the VARIANT bytes.
    auto* first = static_cast<VARIANT*>(list.raw().parray->pvData);
    auto* firstCopy = static_cast<VARIANT*>(listCopy.raw().parray->pvData);
    EXPECT_NE(first->bstrVal, firstCopy->bstrVal);
}

TEST_F(ValueTest, CopyIndReplacesReferenceByValue) {
    LONG number = 5;
    // The Variant holds the address of number, not its value, so number must outlive each Variant
    // that still refers to it.
    Variant ref = Variant::refTo(&number);
    Variant plain;
    ASSERT_EQ(VariantCopy(plain.get(), ref.get()), S_OK);
    EXPECT_EQ(plain.vt(), VT_BYREF | VT_I4); // VariantCopy keeps the reference
    Variant value;
    ASSERT_EQ(VariantCopyInd(value.get(), ref.get()), S_OK);
    ASSERT_EQ(value.vt(), VT_I4);
    // Changed after both copies were taken: value was resolved earlier and keeps 5, while plain
    // still points here and reads 6.
    number = 6;
    EXPECT_EQ(value.raw().lVal, 5);
    EXPECT_EQ(*plain.raw().plVal, 6);

    // a reference to a string gives a string of its own
    qz::Bstr text(u"held");
    // The Variant refers to the BSTR variable inside text, which keeps ownership. The indirect
    // copy must therefore allocate a new string instead of taking this pointer.
    Variant stringRef = Variant::refTo(text.inOut());
    Variant stringValue;
    ASSERT_EQ(VariantCopyInd(stringValue.get(), stringRef.get()), S_OK);
    ASSERT_EQ(stringValue.vt(), VT_BSTR);
    EXPECT_NE(stringValue.raw().bstrVal, text.get());

    // a reference to a Variant holding an array gives a new array
    Variant inner = Variant::fromArray(qz::SafeArray::bytes(std::vector<std::uint8_t>{7}).release(), VT_UI1);
    // This adds one more level: the reference leads to a Variant, which in turn holds the array.
    // The result takes the inner type, VT_ARRAY | VT_UI1, not VT_VARIANT.
    Variant innerRef = Variant::refTo(inner.get());
    Variant arrayValue;
    ASSERT_EQ(VariantCopyInd(arrayValue.get(), innerRef.get()), S_OK);
    ASSERT_EQ(arrayValue.vt(), VT_ARRAY | VT_UI1);
    EXPECT_NE(arrayValue.raw().parray, inner.raw().parray);

    // in place: the reference becomes the value
    ASSERT_EQ(VariantCopyInd(ref.get(), ref.get()), S_OK);
    // Source and destination are the same Variant, so the value has to be read before the
    // reference is overwritten. It is 6 because number was changed above.
    EXPECT_EQ(ref.vt(), VT_I4);
    EXPECT_EQ(ref.raw().lVal, 6);
}

// One row of the conversion table. When hr is a failure, expected stays empty and is not compared.
struct Conversion {
    Variant from;
    VARTYPE to;
    HRESULT hr;
    Variant expected;
};

TEST_F(ValueTest, ChangeTypeConvertsBetweenAutomationTypes) {
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Text that is no
    // number is a type mismatch, while a number too large for the target is an overflow, as 40000
    // is for VT_I2, whose limit is 32767. Empty converts to "" or 0, but null is refused.
    const Conversion cases[] = {
        {Variant::fromString(u" 42 "), VT_I4, S_OK, Variant::fromInt32(42)},
        {Variant::fromString(u"2.5"), VT_I2, S_OK, Variant::fromInt16(2)},
        {Variant::fromString(u"3.5"), VT_I2, S_OK, Variant::fromInt16(4)},
        {Variant::fromDouble(-2.5), VT_I4, S_OK, Variant::fromInt32(-2)},
        {Variant::fromString(u"40000"), VT_I2, DISP_E_OVERFLOW, {}},
        {Variant::fromString(u"12ab"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Variant::fromString(u""), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Variant::fromString(u"&HFF"), VT_I4, S_OK, Variant::fromInt32(255)},
        {Variant::fromString(u"true"), VT_BOOL, S_OK, Variant::fromBool(true)},
        {Variant::fromString(u"0"), VT_BOOL, S_OK, Variant::fromBool(false)},
        {Variant::fromInt32(-1234), VT_BSTR, S_OK, Variant::fromString(u"-1234")},
        {Variant::fromDouble(1.5), VT_BSTR, S_OK, Variant::fromString(u"1.5")},
        {Variant::fromDouble(1e20), VT_BSTR, S_OK, Variant::fromString(u"1E+20")},
        {Variant::fromBool(true), VT_BSTR, S_OK, Variant::fromString(u"-1")},
        {Variant::fromBool(true), VT_I2, S_OK, Variant::fromInt16(-1)},
        {Variant(), VT_BSTR, S_OK, Variant::fromString(u"")},
        {Variant(), VT_I4, S_OK, Variant::fromInt32(0)},
        {Variant::null(), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Variant::fromInt32(300), VT_UI1, DISP_E_OVERFLOW, {}},
        {Variant::fromInt32(7), VT_R8, S_OK, Variant::fromDouble(7)},
    };
    for (const Conversion& c : cases) {
        Variant out;
        // The output starts empty for each row, so the failure branch can check that a failed
        // conversion leaves nothing in it.
        const HRESULT hr = VariantChangeType(out.get(), c.from.get(), 0, c.to);
        SCOPED_TRACE(::testing::Message() << "from vt " << c.from.vt() << " to " << c.to);
        ASSERT_EQ(hr, c.hr);
        if (FAILED(hr)) {
            EXPECT_TRUE(out.isEmpty());
            continue;
        }
        ASSERT_EQ(out.vt(), c.expected.vt());
        // Strings are compared by content because their pointers differ. For other types llVal
        // compares the full eight bytes of the union, so the bytes beyond a narrower value, such
        // as the upper six for VT_I2, must match too.
        if (c.to == VT_BSTR)
            EXPECT_EQ(qz::bstrView(out.raw().bstrVal), qz::bstrView(c.expected.raw().bstrVal));
        else
            EXPECT_EQ(out.raw().llVal, c.expected.raw().llVal);
    }
    // Without VARIANT_ALPHABOOL a Boolean becomes its number, as the "-1" row shows; the flag asks
    // for the word instead.
    Variant word;
    ASSERT_EQ(VariantChangeType(word.get(), Variant::fromBool(false).get(), VARIANT_ALPHABOOL, VT_BSTR),
              S_OK);
    EXPECT_EQ(qz::bstrView(word.raw().bstrVal), u"False");
}

TEST_F(ValueTest, ConversionHelpersRaiseRuntimeErrors) {
    // The helpers go beyond a plain VariantChangeType: toString gives "True" where the table above
    // expects "-1".
    EXPECT_EQ(Variant::fromString(u"17").toInt32(), 17);
    EXPECT_EQ(Variant::fromBool(true).toString(), u"True");
    try {
        (void)Variant::fromString(u"abc").toInt16();
        FAIL();
    } catch (const qz::RuntimeError& e) {
        // The failed conversion surfaces as an exception carrying a runtime error number, here 13
        // for text that is no number.
        EXPECT_EQ(e.number(), 13);
        EXPECT_EQ(e.description(), u"Type mismatch");
    }
    try {
        (void)Variant::null().toString();
        FAIL();
    } catch (const qz::RuntimeError& e) {
        // Null has an error of its own, 94, and is not reported as the type mismatch 13 that text
        // gives.
        EXPECT_EQ(e.number(), 94);
    }
}

TEST_F(ValueTest, ValReadsTheNumericPrefix) {
    // Val stops at the first character that cannot continue the number, and gives 0 if nothing was
    // read. Spaces are skipped even between digits, so " 1 2 3" is 123. In "1e" the exponent has
    // no digits and is dropped, leaving 1. Four hex digits are read as a signed 16-bit number, so
    // &HFFFF is -1 while &HFF is 255.
    const std::pair<std::u16string_view, double> cases[] = {
        {u"1234", 1234}, {u"12ab", 12},   {u"INFO", 0},   {u"   7", 7}, {u" 1 2 3", 123},
        {u"-5x", -5},    {u"2.5.1", 2.5}, {u"1e3", 1000}, {u"1e", 1},   {u"&HFF", 255},
        {u"&HFFFF", -1}, {u"", 0},        {u".5", 0.5},   {u"N/A", 0},  {u"+8", 8},
    };
    for (auto [text, value] : cases)
        EXPECT_EQ(qz::Val(text), value) << utf8(text);
}

// What one conversion of a text gives: a number, or the failure (for Val, DISP_E_OVERFLOW
// stands for the raised Overflow error).
struct Reading {
    // Decides whether value counts: the test compares value only when this is S_OK.
    HRESULT hr;
    double value;
};
constexpr Reading is(double value) {
    return {S_OK, value};
}
constexpr Reading overflows{DISP_E_OVERFLOW, 0};
constexpr Reading mismatch{DISP_E_TYPEMISMATCH, 0};
// Booleans are compared as numbers, and VARIANT_TRUE is -1, not 1.
constexpr Reading isTrue = is(-1), isFalse = is(0);

// One text through Val and through every conversion from text to a number.
struct TextAsNumber {
    // Only a view, so generated text such as tooManyDigits must live as long as the table that
    // names it.
    std::u16string_view text;
    Reading val, r8, i4, i2, ui1, boolean;
};

// Reads the union member that vt selects and widens it to double, so one comparison serves each
// target type. An unexpected type is recorded with ADD_FAILURE, since the fatal FAIL can only be
// used in functions that return void.
double numberHeld(const VARIANT& v) {
    switch (v.vt) {
    case VT_R8:
        return v.dblVal;
    case VT_I4:
        return v.lVal;
    case VT_I2:
        return v.iVal;
    case VT_UI1:
        return v.bVal;
    case VT_BOOL:
        return v.boolVal;
    default:
        ADD_FAILURE() << "vt " << v.vt;
        return 0;
    }
}

TEST_F(ValueTest, NumbersBeyondTheRangeOfADoubleOverflowAndTinyOnesReadAsZero) {
    // A 1 followed by 400 zeros is 1e400, above the double limit of about 1.8e308. The fraction
    // below is 1e-401, under the smallest double, so both limits are also crossed without an
    // exponent.
    const std::u16string tooManyDigits = u"1" + std::u16string(400, u'0');
    const std::u16string tinyFraction = u"0." + std::u16string(400, u'0') + u"1";
    // The columns follow the order of TextAsNumber. A tiny but nonzero 4.9e-324 rounds to 0 as an
    // integer yet is true as a Boolean. &H10000 is 65536, which fits VT_I4 but not VT_I2, and -1
    // overflows VT_UI1 because that type is unsigned. For "1e400abc" Val overflows on the prefix
    // it reads, while the conversions need the whole text to be a number and report a mismatch.
    const TextAsNumber cases[] = {
        {u"1e-400", is(0), is(0), is(0), is(0), is(0), isFalse},
        {u"-1e-400", is(0), is(0), is(0), is(0), is(0), isFalse},
        {u" 1E-400 ", is(0), is(0), is(0), is(0), is(0), isFalse},
        {tinyFraction, is(0), is(0), is(0), is(0), is(0), isFalse},
        {u"1e400", overflows, overflows, overflows, overflows, overflows, overflows},
        {u"-1e400", overflows, overflows, overflows, overflows, overflows, overflows},
        {u"1.8e308", overflows, overflows, overflows, overflows, overflows, overflows},
        {u"1000e306", overflows, overflows, overflows, overflows, overflows, overflows},
        {u"1e99999999999999999999", overflows, overflows, overflows, overflows, overflows, overflows},
        {tooManyDigits, overflows, overflows, overflows, overflows, overflows, overflows},
        {u"1e308", is(1e308), is(1e308), overflows, overflows, overflows, isTrue},
        {u"-1D308", is(-1e308), is(-1e308), overflows, overflows, overflows, isTrue},
        {u"4.9e-324", is(4.9e-324), is(4.9e-324), is(0), is(0), is(0), isTrue},
        {u"0e999999", is(0), is(0), is(0), is(0), is(0), isFalse},
        {u" 2.5 ", is(2.5), is(2.5), is(2), is(2), is(2), isTrue},
        {u"&HFFFF", is(-1), is(-1), is(-1), is(-1), overflows, isTrue},
        {u"&HFFFFFFFF", is(-1), is(-1), is(-1), is(-1), overflows, isTrue},
        {u"&O177777", is(-1), is(-1), is(-1), is(-1), overflows, isTrue},
        {u"&H10000", is(65536), is(65536), is(65536), overflows, overflows, isTrue},
        {u"&H100000000", overflows, overflows, overflows, overflows, overflows, overflows},
        {u"&HFFFFFFFFFFFFFFFFFF", overflows, overflows, overflows, overflows, overflows, overflows},
        {u"1e400abc", overflows, mismatch, mismatch, mismatch, mismatch, mismatch},
        {u"1e-400abc", is(0), mismatch, mismatch, mismatch, mismatch, mismatch},
        {u"1e", is(1), mismatch, mismatch, mismatch, mismatch, mismatch},
        {u"True", is(0), mismatch, mismatch, mismatch, mismatch, isTrue},
    };
    for (const TextAsNumber& c : cases) {
        // Cuts the text to 40 characters so the generated ones, over 400 long, don't flood a
        // failure message.
        SCOPED_TRACE(utf8(c.text.substr(0, 40)));
        if (c.val.hr == S_OK) {
            const double value = qz::Val(c.text);
            EXPECT_EQ(value, c.val.value);
            // -0.0 compares equal to 0, so EXPECT_EQ alone would accept it. The sign bit catches
            // it for text such as "-1e-400".
            EXPECT_FALSE(std::signbit(value) && value == 0) << "negative zero";
        } else {
            try {
                (void)qz::Val(c.text, u"Lumvek");
                // Non-fatal, so the conversions of the same text and the remaining rows still run.
                ADD_FAILURE() << "Val did not raise";
            } catch (const qz::RuntimeError& e) {
                EXPECT_EQ(e.number(), 6);
                EXPECT_EQ(e.source(), u"Lumvek");
            }
        }
        const std::pair<VARTYPE, Reading> targets[] = {
            {VT_R8, c.r8}, {VT_I4, c.i4}, {VT_I2, c.i2}, {VT_UI1, c.ui1}, {VT_BOOL, c.boolean}};
        for (const auto& [vt, expected] : targets) {
            SCOPED_TRACE(::testing::Message() << "to vt " << vt);
            Variant out;
            // Must stop on a wrong result code, because the lines after it rely on out holding a
            // converted value when S_OK is expected.
            ASSERT_EQ(VariantChangeType(out.get(), Variant::fromString(c.text).get(), 0, vt), expected.hr);
            if (expected.hr != S_OK)
                continue;
            EXPECT_EQ(numberHeld(out.raw()), expected.value);
            // Only VT_R8 needs the sign check here, since the integer targets have no negative
            // zero.
            EXPECT_FALSE(vt == VT_R8 && out.raw().dblVal == 0 && std::signbit(out.raw().dblVal))
                << "negative zero";
        }
    }
    // The helpers turn the overflow into the runtime error.
    try {
        (void)Variant::fromString(u"-1e400").toDouble();
        ADD_FAILURE();
    } catch (const qz::RuntimeError& e) {
        // DISP_E_OVERFLOW from the conversion arrives as error 6, the same number Val raises
        // directly.
        EXPECT_EQ(e.number(), 6);
        EXPECT_EQ(e.description(), u"Overflow");
    }
}

TEST_F(ValueTest, IntegerConversionsRoundHalfToEvenAndOverflow) {
    EXPECT_EQ(qz::toInt16(2.5), 2);
    EXPECT_EQ(qz::toInt16(3.5), 4);
    EXPECT_EQ(qz::toInt16(-0.5), 0);
    // Rounding comes before the range check: 32767.4 rounds down to the largest SHORT and is
    // accepted.
    EXPECT_EQ(qz::toInt16(32767.4), 32767);
    EXPECT_EQ(qz::toInt32(-2147483648.0), std::numeric_limits<LONG>::min());
    EXPECT_EQ(qz::toInt32(1234.5), 1234);
    // 32767.5 is a tie that goes to the even 32768, one too many; -32769 is one below the minimum;
    // NaN has no integer value and counts as overflow too.
    for (double bad : {32767.5, -32769.0, std::nan("")}) {
        try {
            (void)qz::toInt16(bad, u"Lumvek");
            FAIL() << bad;
        } catch (const qz::RuntimeError& e) {
            EXPECT_EQ(e.number(), 6);
            EXPECT_EQ(e.source(), u"Lumvek");
            EXPECT_EQ(e.description(), u"Overflow");
        }
    }
    EXPECT_THROW((void)qz::toInt32(2147483647.5), qz::RuntimeError);
    // Val itself succeeds, as 99999999999 is an ordinary double; the error comes from toInt32.
    EXPECT_THROW((void)qz::toInt32(qz::Val(u"99999999999")), qz::RuntimeError);
}

TEST_F(ValueTest, SafeArrayBoundsElementsAndCopies) {
    // The arguments are the lower bound and the element count, so three elements from -2 have the
    // indexes -2, -1 and 0.
    qz::SafeArray a = qz::SafeArray::vector(VT_BSTR, -2, 3);
    EXPECT_EQ(a.lowerBound(), -2);
    EXPECT_EQ(a.upperBound(), 0);
    EXPECT_EQ(SafeArrayGetDim(a.get()), 1u);
    a.put(-2, Variant::fromString(u"first"));
    a.put(0, Variant::fromInt32(3)); // converted to the element type
    EXPECT_EQ(a.at(-2).toString(), u"first");
    EXPECT_EQ(a.at(0).vt(), VT_BSTR);
    // Element -1 was never filled; its null BSTR reads as the empty string.
    EXPECT_TRUE(a.at(-1).toString().empty());
    EXPECT_THROW((void)a.at(1), qz::RuntimeError);
    // Serves as the index passed in, not as a result: 5 lies above the upper bound 0.
    LONG out = 5;
    BSTR got = nullptr;
    EXPECT_EQ(SafeArrayGetElement(a.get(), &out, &got), DISP_E_BADINDEX);

    qz::SafeArray copy(a);
    a.put(-2, Variant::fromString(u"changed"));
    EXPECT_EQ(copy.at(-2).toString(), u"first");

    // data access locks the array against destruction
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(a.get(), &data), S_OK);
    // The refused destroy leaves the array intact. SafeArrayUnaccessData must follow before the
    // array can be resized or destroyed.
    EXPECT_EQ(SafeArrayDestroy(a.get()), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnaccessData(a.get()), S_OK);

    // two dimensions, first index fastest
    SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 0}};
    qz::SafeArray grid = qz::SafeArray::attach(SafeArrayCreate(VT_I4, 2, bounds));
    LONG value = 42, at[2] = {2, 1};
    ASSERT_EQ(SafeArrayPutElement(grid.get(), at, &value), S_OK);
    // Index {2, 1} lies 1 past each lower bound, and a step in the second dimension skips the 2
    // elements of the first: 1 + 1 * 2 = 3.
    EXPECT_EQ(static_cast<LONG*>(grid.get()->pvData)[1 + 1 * 2], 42);
    LONG upper = 0;
    // Dimensions are numbered from 1, so 2 asks for the second: 0 + 3 - 1 = 2.
    ASSERT_EQ(SafeArrayGetUBound(grid.get(), 2, &upper), S_OK);
    EXPECT_EQ(upper, 2);

    // growing keeps the elements
    SAFEARRAYBOUND bigger{5, -2};
    // Five elements from the unchanged lower bound -2 move the upper bound from 0 to 2.
    ASSERT_EQ(SafeArrayRedim(a.get(), &bigger), S_OK);
    EXPECT_EQ(a.at(-2).toString(), u"changed");
    EXPECT_EQ(a.upperBound(), 2);
}

TEST_F(ValueTest, GuidTextRoundTrips) {
    constexpr GUID g = qz::guid("{17CAF849-77A9-4DFC-9F9A-679F4B48F202}");
    EXPECT_EQ(qz::guidTextUtf8(g), "{17CAF849-77A9-4DFC-9F9A-679F4B48F202}");
    // Parsing accepts lower-case digits and a missing pair of braces, though the text written out
    // has upper case and braces.
    EXPECT_EQ(qz::guidFromText(std::string_view("{17caf849-77a9-4dfc-9f9a-679f4b48f202}")), g);
    EXPECT_EQ(qz::guidFromText(std::string_view("17CAF849-77A9-4DFC-9F9A-679F4B48F202")), g);
    // The last group is one digit short here, and in the next text a plus sign stands where a
    // hyphen belongs; either makes the result empty.
    EXPECT_FALSE(qz::guidFromText(std::string_view("{17CAF849-77A9-4DFC-9F9A-679F4B48F20}")));
    EXPECT_FALSE(qz::guidFromText(std::string_view("{17CAF849+77A9-4DFC-9F9A-679F4B48F202}")));
}

} // namespace
