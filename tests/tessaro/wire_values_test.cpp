// Base64 and the rules that depend on type and parameter names.

#include "tessaro/wire/Base64.h"
#include "tessaro/wire/TypeNames.h"

#include <gtest/gtest.h>

namespace qz::tessaro::wire {
namespace {

ByteArray bytesOf(std::string_view text) {
    return ByteArray(text.begin(), text.end());
}

TEST(Base64, EncodesTheStandardVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(toBase64(bytesOf(plain)), encoded);
        EXPECT_EQ(fromBase64(encoded), bytesOf(plain)) << encoded;
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    ByteArray all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<std::uint8_t>(i));
    for (std::size_t length : {std::size_t{254}, std::size_t{255}, std::size_t{256}}) {
        const ByteArray part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(fromBase64(toBase64(part)), part);
    }
}

TEST(Base64, SkipsWhiteSpaceAndRejectsEverythingElseThatIsOff) {
    EXPECT_EQ(fromBase64(" Zm9v\r\nYmFy\t"), bytesOf("foobar"));
    for (const char* bad :
         {"Zg=", "Zg", "Z===", "====", "Zh==", "Zm9=", "Zg==Zg==", "Zm9v!", "Zm9v-_", "Zg=a"})
        EXPECT_FALSE(fromBase64(bad).has_value()) << bad;
}

TEST(TypeNames, WrapperTypesAndServedClassesMatchWithoutRegardToCase) {
    EXPECT_EQ(wrappedKind(u"Tessaro.wrappedString"), Value::Kind::String);
    EXPECT_EQ(wrappedKind(u"TESSARO.WRAPPEDLONG"), Value::Kind::Long);
    EXPECT_EQ(wrappedKind(u"tessaro.wrappeddouble"), Value::Kind::Double);
    EXPECT_FALSE(wrappedKind(u"Tessaro.wrappedBool").has_value());

    EXPECT_TRUE(isServedType(u"QZ_VORTAK.Visita"));
    EXPECT_TRUE(isServedType(u"qz_vortak.VortakResponse"));
    EXPECT_TRUE(isServedType(u"Tessaro.ResourceReport"));
    for (const char16_t* other :
         {u"QZ_VORTAK.", u"Tessaro", u"Scripting.FileSystemObject", u"QZ_VORTAKX.Visita", u""})
        EXPECT_FALSE(isServedType(other));
}

TEST(TypeNames, DeclaredTypesSayWhichValuesFit) {
    const Value record = Object{u"QZ_VORTAK.Visita", {}};
    EXPECT_TRUE(fitsDeclaredType(u"Tessaro.wrappedLong", Value(std::int32_t{4})));
    EXPECT_TRUE(fitsDeclaredType(u"Tessaro.wrappedLong", Value(Null{})));
    EXPECT_TRUE(fitsDeclaredType(u"Tessaro.wrappedLong", Value()));
    EXPECT_FALSE(fitsDeclaredType(u"Tessaro.wrappedLong", Value(u"4")));
    EXPECT_FALSE(fitsDeclaredType(u"Tessaro.wrappedDouble", Value(std::int32_t{4})));
    EXPECT_TRUE(fitsDeclaredType(u"Variant", Value(ByteArray{1, 2})));
    EXPECT_TRUE(fitsDeclaredType(u"QZ_VORTAK.Visita", record));
    EXPECT_TRUE(fitsDeclaredType(u"QZ_VORTAK.Visita", Value()));
    EXPECT_FALSE(fitsDeclaredType(u"QZ_VORTAK.Tabella", record));
    EXPECT_FALSE(fitsDeclaredType(u"QZ_VORTAK.Visita", Value(u"x")));
}

} // namespace
} // namespace qz::tessaro::wire
