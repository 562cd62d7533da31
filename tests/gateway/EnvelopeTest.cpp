// VortakResponse and StreamDebitoInformativo, created by ProgID as the framework creates them.

#include "RecordTestSupport.h"
#include "envelope/EnvelopeInterfaces.h"

#include <gtest/gtest.h>

namespace qz::test {
namespace {

// The descriptor keeps each property as a pair, getter first and setter second. ErrorCode and
// ErrorDescr hold objects and so have a Set, while Result holds a plain value and has a Let. The
// dispatch identifiers run downwards in declaration order, from 0x68030002 to 0x68030000, and
// late-bound callers depend on both names and numbers.
TEST(VortakResponse, NewEnvelopeHoldsTwoEmptyReferencesAndAnEmptyResult) {
    const ComPtr<IDispatch> response = createObject<IDispatch>(u"QZ_VORTAK.VortakResponse");
    // The second name is written in lower case on purpose, so that the late-bound lookup is also
    // shown to ignore case. An unset reference reads as VT_DISPATCH with a null pointer, which
    // differs from the Empty that Result gives.
    for (const char16_t* name : {u"ErrorCode", u"errordescr"}) {
        const Variant v = getProperty(response.get(), name);
        EXPECT_EQ(v.vt(), VT_DISPATCH);
        EXPECT_EQ(v.raw().pdispVal, nullptr);
    }
    EXPECT_TRUE(getProperty(response.get(), u"RESULT").isEmpty());
    const InterfaceDesc* desc = describeObject(response.get());
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->iid, qz::guid("{68EE4090-E2A3-435A-854F-0210CF88C32E}"));
    // This must stop the test on failure, because the loop below indexes members 0 to 5.
    ASSERT_EQ(desc->members.size(), 6u);
    const std::pair<const char16_t*, DISPID> order[] = {
        {u"ErrorCode", 0x68030002}, {u"ErrorDescr", 0x68030001}, {u"Result", 0x68030000}};
    // For i = 1 the getter is member 2 and the setter member 3; for i = 2 they are members 4 and
    // 5, the latter being the only Let.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(desc->members[2 * i].name, order[i].first);
        EXPECT_EQ(desc->members[2 * i].kind, MemberKind::Get);
        EXPECT_EQ(desc->members[2 * i].dispid, order[i].second);
        EXPECT_EQ(desc->members[2 * i + 1].kind, i < 2 ? MemberKind::Set : MemberKind::Let);
    }
}

TEST(VortakResponse, ErrorCodeReadTwiceIsTheSameWrapper) {
    const ComPtr<_VortakResponse> response = createObject<_VortakResponse>(u"QZ_VORTAK.VortakResponse");
    const ComPtr<TestLong> code = make<TestLong>();
    ASSERT_EQ(response->putref_ErrorCode(code.get()), S_OK);
    ComPtr<wrappedLong> first, second;
    ASSERT_EQ(response->get_ErrorCode(first.put()), S_OK);
    ASSERT_EQ(response->get_ErrorCode(second.put()), S_OK);
    ASSERT_EQ(first.get(), second.get());
    // The number is written through one reference and read through the other, so a getter that
    // handed out a fresh wrapper per call would fail here as well as at the pointer comparison.
    ASSERT_EQ(first->put_Value(50011), S_OK);
    LONG seen = 0;
    ASSERT_EQ(second->get_Value(&seen), S_OK);
    EXPECT_EQ(seen, 50011);
}

TEST(VortakResponse, ResultIsCopiedWithObjectsShared) {
    const ComPtr<IDispatch> response = createObject<IDispatch>(u"QZ_VORTAK.VortakResponse");

    // an array of values: copied on let and on get
    SafeArray rows = SafeArray::vector(VT_VARIANT, 0, 2);
    // The array mixes an object with a number, because the two behave differently under a copy:
    // the number is duplicated, while the object element keeps pointing at the same instance.
    const ComPtr<TestString> record = make<TestString>(u"riga");
    rows.put(0, Variant::fromObject(record.get()));
    rows.put(1, Variant::fromInt32(7));
    // release hands the array over to the variant, which owns it from here on; rows must not be
    // used afterwards.
    Variant given = Variant::fromArray(rows.release(), VT_VARIANT);
    putProperty(response.get(), u"Result", given);
    const LONG one = 1; // the caller changes its array afterwards
    Variant changed = Variant::fromInt32(99);
    // Element 1 becomes 99 in the caller's array only. The envelope took its copy at the let, so
    // it still has to answer 7.
    ASSERT_EQ(SafeArrayPutElement(given.raw().parray, &one, changed.get()), S_OK);
    const Variant read = getProperty(response.get(), u"result");
    ASSERT_EQ(read.vt(), VT_ARRAY | VT_VARIANT);
    // A different array pointer shows that reading copies too, so a caller cannot alter the held
    // rows through what it was given.
    EXPECT_NE(read.raw().parray, given.raw().parray);
    const SafeArray held = SafeArray::copyOf(read.raw().parray);
    EXPECT_EQ(held.at(1).toInt32(), 7);
    EXPECT_EQ(held.at(0).raw().pdispVal, static_cast<IDispatch*>(record.get())); // the object is shared

    // an object: the same object
    putProperty(response.get(), u"Result", Variant::fromObject(record.get()));
    EXPECT_EQ(getProperty(response.get(), u"Result").raw().pdispVal, static_cast<IDispatch*>(record.get()));
}

TEST(VortakResponse, ByReferenceLetStoresTheValue) {
    const ComPtr<_VortakResponse> response = createObject<_VortakResponse>(u"QZ_VORTAK.VortakResponse");
    // The argument is a reference to this variable, not its value. The let has to follow the
    // reference at once: after the variable changes to 6, the envelope still reads 5, and its type
    // is plain VT_I4 without the by-reference bit.
    Variant variable = Variant::fromInt32(5);
    ASSERT_EQ(response->put_Result(Variant::refTo(variable.get()).raw()), S_OK);
    variable = Variant::fromInt32(6);
    Variant read;
    ASSERT_EQ(response->get_Result(read.out()), S_OK);
    EXPECT_EQ(read.vt(), VT_I4);
    EXPECT_EQ(read.toInt32(), 5);
}

TEST(StreamDebitoInformativo, FileIsCopiedBothWays) {
    const ComPtr<_StreamDebitoInformativo> stream =
        createObject<_StreamDebitoInformativo>(u"QZ_VORTAK.StreamDebitoInformativo");
    // The pointer starts as a non-null dummy, so the null seen afterwards can only have been
    // written by the getter. It also means that the getter must overwrite the out argument without
    // trying to free what was there.
    SAFEARRAY* none = reinterpret_cast<SAFEARRAY*>(1);
    ASSERT_EQ(stream->get_file(&none), S_OK);
    EXPECT_EQ(none, nullptr); // a new object holds no array

    SafeArray bytes = SafeArray::bytes(std::vector<std::uint8_t>{0x50, 0x4B, 0x03});
    SAFEARRAY* callers = bytes.get();
    ASSERT_EQ(stream->put_file(&callers), S_OK);
    // The caller's first byte is changed from 0x50 to 0 after the put. The stream must still
    // return 0x50, which proves that put_file copied the array although it received it by
    // reference.
    const BYTE zero = 0;
    const LONG first = 0;
    ASSERT_EQ(SafeArrayPutElement(bytes.get(), &first, const_cast<BYTE*>(&zero)), S_OK);

    SafeArray copy;
    ASSERT_EQ(stream->get_file(copy.out()), S_OK);
    EXPECT_NE(copy.get(), bytes.get());
    EXPECT_EQ(copy.toBytes(), (std::vector<std::uint8_t>{0x50, 0x4B, 0x03}));
    // Now the array that came out is changed. A second read still starting with 0x50 shows that
    // each get hands out an array separate from the held one.
    ASSERT_EQ(SafeArrayPutElement(copy.get(), &first, const_cast<BYTE*>(&zero)), S_OK);
    SafeArray again;
    ASSERT_EQ(stream->get_file(again.out()), S_OK);
    EXPECT_EQ(again.toBytes(), (std::vector<std::uint8_t>{0x50, 0x4B, 0x03}));

    // late bound: file by name, a byte array in and out
    const ComPtr<IDispatch> dispatch = queryInterface<IDispatch>(stream.get());
    putProperty(dispatch.get(), u"FILE",
                Variant::fromArray(SafeArray::bytes(std::vector<std::uint8_t>{1}).release(), VT_UI1));
    const Variant read = getProperty(dispatch.get(), u"file");
    ASSERT_EQ(read.vt(), VT_ARRAY | VT_UI1);
    EXPECT_EQ(SafeArray::copyOf(read.raw().parray).toBytes(), (std::vector<std::uint8_t>{1}));

    // an array of another element type is refused, and the property keeps its bytes
    SafeArray numbers = SafeArray::vector(VT_I4, 0, 1);
    SAFEARRAY* wrong = numbers.get();
    // The VT_I4 array has to be rejected with a type mismatch before the held bytes are replaced.
    // The put is repeated for the source check, so each raisedBy examines the error of a call made
    // just before it.
    const HRESULT hr = stream->put_file(&wrong);
    EXPECT_EQ(raisedBy(hr).number, err::TypeMismatch);
    EXPECT_EQ(raisedBy(stream->put_file(&wrong)).source, u"QZ_VORTAK");
    // The expected content is the single byte 1 from the late-bound put, the last one accepted,
    // and not the three bytes stored earlier.
    ASSERT_EQ(stream->get_file(again.out()), S_OK);
    EXPECT_EQ(again.toBytes(), (std::vector<std::uint8_t>{1}));
}

} // namespace
} // namespace qz::test
