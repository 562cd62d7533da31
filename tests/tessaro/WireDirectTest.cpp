// The direct reader takes the replies Tessaro and the services write, with the very values
// decodeReply gives, and leaves every other document to decodeReply.

#include "DirectValues.h"
#include "ReplyDocuments.h"
#include "ServedTypes.h"
#include "tessaro/wire/Envelope.h"

#include <gtest/gtest.h>

namespace qz::tessaro::wire {
namespace {

using test::Head;
using test::nested;
using test::readDirectly;
using test::replyWith;
using test::served;

// Compares a direct reading of reply documents with decodeReply, which serves as the reference.
// Sample replies are built as values, written with encodeReply and read both ways, and the two
// results are encoded again and compared. Hand-written documents then vary the spelling and must
// still be read directly. A table lists documents for which the direct reader must return false
// and keep nothing of what it had gathered. The last test checks the step from raw document text
// to UTF-16 by itself.
Property text(std::u16string name, std::u16string value) {
    return Property{std::move(name), u"Tessaro.wrappedString", std::move(value)};
}

// The second property is an empty string, so an empty text inside a nested record is covered
// wherever this record is used.
Object table(std::u16string code) {
    return Object{u"QZ_VORTAK.Tabella", {text(u"codice", std::move(code)), text(u"descrizione", u"")}};
}

// A response of every shape: records inside arrays inside records, Null and Empty in each place,
// bytes, numbers at their edges, texts with what must be escaped and what is beyond ASCII.
Reply everyShape() {
    // Null{} and Value() appear both as property values and as array elements, because the two
    // must stay distinct in either place. The value -2147483647 - 1 is the smallest 32-bit
    // integer. The array mixes records, bytes, nested arrays and an infinity, so elements of
    // unlike kinds follow one another.
    Object record{u"QZ_VORTAK.Visita",
                  {text(u"idVisita", u"V-1 & <2> \"tre\" 'quattro'\ttab\nriga\rritorno"),
                   text(u"note", u"\u00e8 \u20ac \U0001F600 fine"),
                   Property{u"eta", u"Tessaro.wrappedLong", std::int32_t{-2147483647 - 1}},
                   Property{u"peso", u"Tessaro.wrappedDouble", -0.5},
                   Property{u"altezza", u"Tessaro.wrappedDouble", 1e300},
                   Property{u"scadenza", u"Tessaro.wrappedString", Null{}},
                   Property{u"medico", u"Tessaro.wrappedString", Value()},
                   Property{u"sede", u"QZ_VORTAK.Tabella", table(u"S-12")},
                   Property{u"societa", u"QZ_VORTAK.Tabella", Value()},
                   Property{u"allegato", u"Variant",
                            ValueArray{table(u"A"), ByteArray{0, 1, 2, 0xFF}, Null{}, Value(), ValueArray{},
                                       ValueArray{table(u"B"), std::int32_t{7}},
                                       std::numeric_limits<double>::infinity(), u""}},
                   Property{u"vuoto", u"Variant", Value()}, Property{u"nullo", u"Variant", Null{}}}};
    // The same record comes twice in a row, so state kept from reading the first would show in the
    // second. The empty byte array after them must remain bytes and not turn into Empty or an
    // empty array.
    Object response{u"QZ_VORTAK.VortakResponse",
                    {Property{u"ErrorCode", u"Tessaro.wrappedLong", std::int32_t{0}},
                     text(u"ErrorDescr", u""),
                     Property{u"Result", u"Variant", ValueArray{record, record, ByteArray{}}}}};
    // The identifier equals the one expectTakenAsDecoded passes to both readers; a reply that
    // names another request is not taken directly.
    return Reply{"5f3a9c0e12d4b7a1-1", std::nullopt, response};
}

// Compared as encoded text, which a NaN does not upset.
void expectTakenAsDecoded(const std::string& document, const char* name) {
    const std::optional<Reply> direct = readDirectly(document, served, "5f3a9c0e12d4b7a1-1");
    // ASSERT guards the dereference below. It returns from this helper alone, so the calling test
    // goes on with its next document.
    ASSERT_TRUE(direct) << name << ": left to the decoder";
    EXPECT_EQ(encodeReply(*direct), encodeReply(decodeReply(document, served, "5f3a9c0e12d4b7a1-1"))) << name;
}

TEST(DirectReader, TakesWhatTessaroWritesWithTheValuesTheDecoderGives) {
    expectTakenAsDecoded(encodeReply(everyShape()), "every shape");
    // An empty identifier is accepted here although the caller expects a particular one.
    expectTakenAsDecoded(encodeReply(Reply{"", u"Sessione scaduta", Value()}), "a fault alone");
    Reply faultAndResponse = everyShape();
    faultAndResponse.fault = u"Sessione <scaduta> & \"chiusa\"";
    expectTakenAsDecoded(encodeReply(faultAndResponse), "a fault with a response");
    expectTakenAsDecoded(encodeReply(Reply{"", std::nullopt, Value()}), "an Empty result");
    expectTakenAsDecoded(encodeReply(Reply{"", std::nullopt, Null{}}), "a Null result");
    const Reply nan{"", std::nullopt,
                    Object{u"QZ_VORTAK.VortakResponse",
                           {Property{u"Result", u"Variant", std::numeric_limits<double>::quiet_NaN()}}}};
    expectTakenAsDecoded(encodeReply(nan), "a NaN");
}

TEST(DirectReader, TakesTheOrdinaryVariationsOfAWrittenReply) {
    // Type names differ in case from those used elsewhere, and one text consists of two blanks,
    // which must be treated exactly as decodeReply treats them. The array, string and record
    // appear as self-closing elements, while Empty is written with a start and an end tag.
    expectTakenAsDecoded(
        "<?xml version='1.0'?>\n<reply version='1' requestId='5f3a9c0e12d4b7a1-1'>\n"
        "  <result>\n    <object type='qz_vortak.VortakResponse'>\n"
        "      <property name='ErrorDescr' type='tessaro.WRAPPEDSTRING'><string>  </string ></property>\n"
        "      <property name = \"Result\"  type=\"Variant\" >\n <array/>\n </property>\n"
        "      <property name=\"x&amp;y\" type=\"Variant\"><string/></property>\n"
        "      <property name=\"e\" type=\"Variant\"><empty></empty></property>\n"
        "      <property name=\"r\" type=\"QZ_VORTAK.Tabella\"><object "
        "type=\"QZ_VORTAK.TABELLA\"/></property>\n"
        "    </object>\n  </result>\n</reply>\n\n",
        "blanks, quotes, cases, references and empty forms");
    // There is no requestId either. An empty fault still counts as a fault, since a reply with
    // neither fault nor result is left to the decoder.
    expectTakenAsDecoded("<reply version=\"1\"><fault></fault></reply>", "an empty fault, no declaration");
}

struct Left {
    const char* name;
    std::string document;
};

// The property is declared as a string, so passing a long element here gives a value that does not
// fit its type.
std::string stringProperty(const std::string& value) {
    return replyWith("<object type=\"QZ_VORTAK.VortakResponse\"><property name=\"ErrorDescr\" "
                     "type=\"Tessaro.wrappedString\">" +
                     value + "</property></object>");
}

// Documents the decoder takes in its own way, and documents it refuses.
const Left LeftToTheDecoder[] = {
    {"a comment", Head + "<!-- canned -->" + "<reply version=\"1\"><result><empty/></result></reply>"},
    {"a CDATA section", stringProperty("<string><![CDATA[a<b]]></string>")},
    {"a processing instruction", replyWith("<?tessaro x?><empty/>")},
    {"a carriage return in a text", stringProperty("<string>a\r\nb</string>")},
    {"a tab in an attribute", replyWith("<object type=\"QZ_VORTAK.\tX\"/>")},
    {"the utf16 form of a text", encodeReply(Reply{"", u"a\u0001b", Value()})},
    {"a byte order mark", "\xEF\xBB\xBF" + replyWith("<empty/>")},
    {"a reference in the version", "<reply version=\"&#49;\"><result><empty/></result></reply>"},
    {"a result that is a text", replyWith("<string>x</string>")},
    {"a class not served", replyWith("<object type=\"Other.Thing\"/>")},
    {"a value that does not fit its type", stringProperty("<long>5</long>")},
    {"a record of another class", replyWith("<object type=\"QZ_VORTAK.VortakResponse\"><property name=\"r\" "
                                            "type=\"QZ_VORTAK.Tabella\"><object type=\"QZ_VORTAK.Comune\"/>"
                                            "</property></object>")},
    {"nesting too deep", replyWith("<object type=\"QZ_VORTAK.VortakResponse\"><property name=\"Result\" "
                                   "type=\"Variant\">" +
                                   nested(16) + "</property></object>")},
    {"nesting far too deep", replyWith(nested(200000))},
    {"an attribute twice", replyWith("<object type=\"QZ_VORTAK.A\" type=\"QZ_VORTAK.B\"/>")},
    {"an unknown attribute", replyWith("<empty x=\"1\"/>")},
    {"a document type", "<!DOCTYPE reply><reply version=\"1\"><result><empty/></result></reply>"},
    {"an undeclared entity", stringProperty("<string>&xxe;</string>")},
    {"another request's reply", "<reply version=\"1\" requestId=\"abc-2\"><result><empty/></result></reply>"},
    {"an end tag missing", replyWith("<array><empty/>")},
    {"text after the document", replyWith("<empty/>") + "x"},
    {"neither fault nor result", "<reply version=\"1\"/>"},
    {"a second result", "<reply version=\"1\"><result><empty/></result><result><empty/></result></reply>"},
};

// A false return is not enough. In the entry with a second result, the first one is complete
// before the offending element begins, so the test also requires that the gatherer was told to
// abandon and that neither a result nor a fault remains.
TEST(DirectReader, LeavesEveryOtherDocumentToTheDecoderAndDropsWhatItMade) {
    for (const Left& left : LeftToTheDecoder) {
        // Both are made anew for each document, so leftovers of one cannot be mistaken for those
        // of the next.
        test::ValueGatherer gatherer;
        DirectReply direct;
        // The expected identifier is abc-1; the entry for another request's reply names abc-2.
        EXPECT_FALSE(readReplyDirectly(left.document, served, "abc-1", gatherer, direct)) << left.name;
        EXPECT_TRUE(gatherer.abandoned) << left.name;
        EXPECT_TRUE(gatherer.result.isEmpty()) << left.name;
        EXPECT_FALSE(direct.fault) << left.name;
    }
}

TEST(DirectReader, ATextGoesToUtf16AsTheDecoderMakesIt) {
    // The blank after the last escaped byte also ends the hex escape, which would otherwise
    // swallow the digits that follow.
    const std::string raw = "a&amp;b&#13;&#x1F600;\xC3\xA8\xE2\x82\xAC\xF0\x9F\x98\x80 0123456789abcdef";
    const DocumentText withReferences(raw, true);
    const std::u16string expected = u"a&b\r\U0001F600\u00e8\u20ac\U0001F600 0123456789abcdef";
    EXPECT_EQ(withReferences.utf16(), expected);
    // The 47 raw bytes become 27 units: each of the two emoji takes a surrogate pair, and every
    // reference shrinks to the character it names.
    EXPECT_EQ(withReferences.utf16Length(), expected.size());
    // Plain ASCII without references, longer than sixteen characters: one byte gives one unit.
    const DocumentText plain("0123456789abcdef0123", false);
    EXPECT_EQ(plain.utf16(), u"0123456789abcdef0123");
    EXPECT_EQ(plain.utf16Length(), 20u);
}

} // namespace
} // namespace qz::tessaro::wire
