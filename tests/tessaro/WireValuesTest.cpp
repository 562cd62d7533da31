// Base64, the rules that depend on type and parameter names, and names and texts made fit for messages.

#include "ServedTypes.h"
#include "tessaro/wire/Base64.h"
#include "tessaro/wire/MessageText.h"
#include "tessaro/wire/TypeNames.h"

#include <gtest/gtest.h>

namespace qz::tessaro::wire {
namespace {

using test::served;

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

    EXPECT_TRUE(served.admits(u"QZ_VORTAK.Visita"));
    EXPECT_TRUE(served.admits(u"qz_vortak.VortakResponse"));
    EXPECT_TRUE(served.admits(u"Tessaro.ResourceReport"));
    for (const char16_t* other :
         {u"QZ_VORTAK.", u"Tessaro", u"Scripting.FileSystemObject", u"QZ_VORTAKX.Visita", u""})
        EXPECT_FALSE(served.admits(other));
}

TEST(TypeNames, TheServedClassesAreTheListTheClientGives) {
    const std::u16string_view prefixes[] = {u"Other."};
    const ServedTypes other(prefixes);
    EXPECT_TRUE(other.admits(u"other.Thing"));
    EXPECT_FALSE(other.admits(u"QZ_VORTAK.Visita"));
    EXPECT_FALSE(ServedTypes({}).admits(u"Tessaro.ResourceReport"));
}

TEST(MessageText, OneLineOfPrintableTextCutAtItsLimit) {
    const struct {
        std::u16string_view text;
        std::size_t limit;
        std::u16string_view made;
    } cases[] = {
        {u"aggiornaVisita", 64, u"aggiornaVisita"},
        {u"citt\u00e0 \u20ac \U0001F600", 64, u"citt\u00e0 \u20ac \U0001F600"}, // kept as they are
        {u"a\tb\r\nc\u007f\u0085\u2028\u2029d", 64, u"a?b??c????d"},
        {std::u16string_view(u"\0x", 2), 64, u"?x"},
        {u"x\xD800y\xDC00", 64, u"x?y?"}, // unpaired surrogates
        {u"abcdef", 6, u"abcdef"},
        {u"abcdefg", 6, u"abcdef..."},
        {u"abcde\U0001F600", 6, u"abcde..."}, // a pair is never cut in two
        {u"abcd\U0001F600", 6, u"abcd\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printableText(c.text, c.limit), c.made) << c.limit;
    EXPECT_EQ(printableName(std::u16string(65, u'n')), std::string(64, 'n') + "...");
    EXPECT_EQ(operationLabel(u"login\n"), "operation login?: ");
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
