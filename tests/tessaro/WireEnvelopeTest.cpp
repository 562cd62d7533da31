// Request and reply envelopes: every value kind survives a round trip, hostile texts included,
// and the masked form used for traces hides secrets.

#include "ServedTypes.h"
#include "tessaro/wire/Envelope.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <pugixml.hpp>

namespace qz::tessaro::wire {
namespace {

using test::served;

// Encodes requests and replies as XML, decodes them again and expects values equal to the
// originals. Small builders supply a record and a request with many kinds of value, made anew at
// each call so that a test can change its copy. Replies are decoded against the list of served
// classes, while requests are decoded without one. Where a round trip could not reveal a mistake,
// the tests look at the written text itself: the order of fault and result, the hexadecimal form
// and the masking of secrets.
Property wrapped(std::u16string name, std::u16string_view type, Value value) {
    return Property{std::move(name), std::u16string(type), std::move(value)};
}

// Null and Empty stand side by side under the same declared type, so a writer that merged them
// would fail the comparison. The bytes include 0 and 255, which do not survive as plain text.
Object visit() {
    return Object{u"QZ_VORTAK.Visita",
                  {wrapped(u"idVisita", u"Tessaro.wrappedString", u"V-17"),
                   wrapped(u"altezza", u"Tessaro.wrappedDouble", 1.82),
                   wrapped(u"esito", u"Tessaro.wrappedLong", std::int32_t{2}),
                   wrapped(u"note", u"Tessaro.wrappedString", Null{}),
                   wrapped(u"medico", u"Tessaro.wrappedString", Value()),
                   wrapped(u"allegato", u"Variant", ByteArray{0, 1, 254, 255})}};
}

// The masking test relies on this order: there are eight parameters and the user name is at index
// 0. The parameter numbers jump from 7 to 9, so a decoder that counted positions instead of
// reading the numbers would be caught.
Request sampleRequest() {
    ByteArray everyByte;
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
    for (int i = 0; i < 256; ++i)
        everyByte.push_back(static_cast<std::uint8_t>(i));
    return Request{
        u"inserisciVisita",
        "0123456789abcdef-42",
        {{1, u"userId", u"Tessaro.wrappedString", u"mrossi"},
         {2, u"sessionId", u"Tessaro.wrappedLong", std::numeric_limits<std::int32_t>::min()},
         {3, u"peso", u"Tessaro.wrappedDouble", 0.1},
         {4, u"nota", u"Tessaro.wrappedString", Null{}},
         {5, u"vuoto", u"Tessaro.wrappedLong", Value()},
         {6, u"visita", u"QZ_VORTAK.Visita", visit()},
         {7, u"file", u"Variant", everyByte},
         {9, u"lista", u"Variant",
          ValueArray{u"a", std::int32_t{2147483647}, -0.0, 1e308, 5e-324, Null{}, Value(), ValueArray{}}}}};
}

TEST(Envelope, RequestWithEveryValueKindRoundTrips) {
    const Request request = sampleRequest();
    // Equality covers the operation, the identifier and the parameters. 0.1 has no exact binary
    // form, so enough digits must be written to get the same double back.
    EXPECT_EQ(decodeRequest(encodeRequest(request)), request);
}

TEST(Envelope, ReplyWithEachKindOfResultRoundTrips) {
    // Puts the result under test into the Result property of a response, so the value is nested
    // one level down rather than being the reply's own result.
    const auto response = [](Value result) {
        return Object{u"QZ_VORTAK.VortakResponse",
                      {wrapped(u"ErrorCode", u"Tessaro.wrappedLong", std::int32_t{0}),
                       wrapped(u"ErrorDescr", u"Tessaro.wrappedString", u""),
                       wrapped(u"Result", u"Variant", std::move(result))}};
    };
    const Value results[] = {
        Value(),
        Value(std::int32_t{-7}),
        Value(u"testo"),
        Value(visit()),
        Value(ValueArray{visit(), visit()}),
        Value(ValueArray{std::int32_t{1}, u"due", 3.5}),
        Value(Object{u"QZ_VORTAK.StreamDebitoInformativo",
                     {wrapped(u"file", u"Variant", ByteArray{'%', 'P', 'D', 'F'})}}),
    };
    for (const Value& result : results) {
        const Reply reply{"id-1", std::nullopt, response(result)};
        // The last argument is the identifier the caller expects; it must agree with the one in
        // the reply.
        EXPECT_EQ(decodeReply(encodeReply(reply), served, "id-1"), reply);
    }
    // These values are the reply's own result, with no response around them. The record has no
    // properties, and it must come back as a record and not as Empty.
    for (const Value& bare : {Value(), Value(Null{}), Value(Object{u"Tessaro.ResourceReport", {}})}) {
        const Reply reply{"", std::nullopt, bare};
        EXPECT_EQ(decodeReply(encodeReply(reply), served), reply);
    }
}

TEST(Envelope, FaultAloneOrWithAResultRoundTrips) {
    const std::u16string text = u"Utente non autorizzato: <sessione> scaduta & chiusa";
    const Object response{u"QZ_VORTAK.VortakResponse",
                          {wrapped(u"ErrorCode", u"Tessaro.wrappedLong", std::int32_t{7}),
                           wrapped(u"Result", u"Variant", ValueArray{visit()})}};
    // Empty and Null part ways here: Null is written as a result element, Empty is not, yet both
    // must decode to what they were.
    for (const Value& result : {Value(), Value(Null{}), Value(response)}) {
        const Reply reply{"id-2", text, result};
        const std::string xml = encodeReply(reply);
        EXPECT_EQ(decodeReply(xml, served, "id-2"), reply);
        // The fault comes first; a fault with an Empty result is written as the fault alone.
        EXPECT_LT(xml.find("<fault>"), xml.find("</fault>"));
        // Both sides are truth values, so this demands that the element is missing exactly when
        // the result is Empty.
        EXPECT_EQ(xml.find("<result>") == std::string::npos, result.isEmpty()) << xml;
        if (!result.isEmpty()) {
            EXPECT_LT(xml.find("</fault>"), xml.find("<result>"));
        }
    }
}

TEST(Envelope, AFaultWithItsResponseIsDecodedFromTheWrittenForm) {
    // The indentation and the comment between the elements must not become part of any value, and
    // the document carries no requestId.
    const Reply reply =
        decodeReply("<reply version=\"1\">\n  <fault>Sessione scaduta</fault>\n  <!-- and -->\n"
                    "  <result><object type=\"QZ_VORTAK.VortakResponse\"/></result>\n</reply>",
                    served);
    EXPECT_EQ(reply.fault, u"Sessione scaduta");
    // An object element without children gives a record with an empty property list.
    EXPECT_EQ(reply.result, Value(Object{u"QZ_VORTAK.VortakResponse", {}}));
}

TEST(Envelope, SpecialDoublesRoundTrip) {
    for (double number : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min(),
                          -0.0, 123456789.123456789}) {
        const Request request{u"op", "r", {{1, u"x", u"Tessaro.wrappedDouble", number}}};
        const double back = decodeRequest(encodeRequest(request)).parameters.at(0).value.doubleValue();
        // A NaN is not equal to itself, so the comparison in the other branch would fail even for
        // a correct result.
        if (std::isnan(number)) {
            EXPECT_TRUE(std::isnan(back));
        } else {
            EXPECT_EQ(back, number);
            // -0.0 and 0.0 compare equal, so a lost sign would pass the line above unnoticed.
            EXPECT_EQ(std::signbit(back), std::signbit(number));
        }
    }
}

// Texts a host can pass: markup characters, white space XML would normalise, characters XML 1.0
// cannot hold at all, unpaired surrogates, and long texts (which the writer copies in pieces).
const std::u16string HostileTexts[] = {
    u"",
    u"a&b<c>d\"e'f",
    u"]]>",
    u"<![CDATA[x]]>",
    u"&amp;&#x41;&lt;",
    u"\t\n\r",
    u"\r\n",
    u"   ",
    u"  padded  ",
    u"\u00e0\u00e8\u20ac\u4e2d",
    std::u16string(u"\U0001F600"),
    std::u16string(1, u'\0') + u"nul",
    u"bell\u0007 escape\u001b",
    std::u16string(1, char16_t{0xD800}),
    std::u16string(1, char16_t{0xDFFF}) + u"x",
    std::u16string{char16_t{0xDC00}, char16_t{0xD800}},
    u"\uFFFE\uFFFF",
    u"\uFFFD",
    std::u16string(300, u'a') + u"&" + std::u16string(128, u'b') + u"<\u00e9" + std::u16string(129, u'c'),
    std::u16string(200, u'd') + u"\u0001",
};

TEST(Envelope, HostileTextsArriveUnchangedInEveryPlaceATextGoes) {
    for (const std::u16string& text : HostileTexts) {
        // The text goes into names, declared types, a class name and values, which covers
        // attributes as well as element content. The prefix keeps the operation name from being
        // empty when the text is.
        const Request request{
            u"op" + text,
            "r-1",
            {{1, text, u"Tessaro.wrappedString", text},
             {2, u"rec", text, Object{text, {wrapped(text, u"Tessaro.wrappedString", text)}}}}};
        const std::string xml = encodeRequest(request);

        // Any XML parser, not only ours, must take the document.
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8)) << xml;
        EXPECT_EQ(decodeRequest(xml), request) << xml;

        // In a reply the class of a record must be a served one, so here the text travels as the
        // fault.
        const Reply reply{"", text, Value()};
        EXPECT_EQ(decodeReply(encodeReply(reply), served), reply);
    }
}

TEST(Envelope, OrdinaryTextsStayReadableAndOnlyUncarriableOnesUseTheHexForm) {
    const Request plain{u"op", "r", {{1, u"nome", u"Tessaro.wrappedString", u"Ren\u00e9 & Co"}}};
    const std::string xml = encodeRequest(plain);
    // U+00E9 is the two bytes C3 A9 in UTF-8, and the ampersand becomes a reference; neither calls
    // for the hex form.
    EXPECT_NE(xml.find("<string>Ren\xc3\xa9 &amp; Co</string>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("utf16"), std::string::npos);

    const Request control{u"op", "r", {{1, u"x\u0001", u"Tessaro.wrappedString", u"a\u0001"}}};
    const std::string hex = encodeRequest(control);
    // Each UTF-16 unit is written as four hex digits: x is 0078 and U+0001 is 0001. The attribute
    // name changes as well, which tells a reader how to take the value.
    EXPECT_NE(hex.find("name-utf16=\"00780001\""), std::string::npos) << hex;
    EXPECT_NE(hex.find("<string utf16=\"00610001\"/>"), std::string::npos) << hex;
}

TEST(Envelope, MaskedFormHidesSecretsAtEveryLevel) {
    Request request = sampleRequest();
    // These two land at indexes 8 and 9, whatever their parameter numbers 10 and 11 say.
    request.parameters.push_back({10, u"password", u"Tessaro.wrappedString", u"s3cr3t-top"});
    request.parameters.push_back(
        {11, u"credenziali", u"QZ_VORTAK.Credenziali",
         Object{u"QZ_VORTAK.Credenziali",
                {wrapped(u"utente", u"Tessaro.wrappedString", u"mrossi"),
                 wrapped(u"NewPassword", u"Tessaro.wrappedString", u"other-s3cr3t")}}});

    const std::string masked = encodeRequest(request, EncodeOptions{.maskSecrets = true});
    // Both secrets contain this stem, so one search covers the parameter and the property inside
    // the record.
    EXPECT_EQ(masked.find("s3cr3t"), std::string::npos) << masked;
    const Request back = decodeRequest(masked);
    EXPECT_EQ(back.parameters.at(8).value, Value(u"***"));
    EXPECT_EQ(back.parameters.at(9).value.object().properties.at(1).value, Value(u"***"));
    // Masking goes by the property's name: the neighbour of NewPassword in the same record keeps
    // its value.
    EXPECT_EQ(back.parameters.at(9).value.object().properties.at(0).value, Value(u"mrossi"));
    EXPECT_EQ(back.parameters.at(0).value, Value(u"mrossi"));

    // Without the option the secret is written in full, which also shows that the search above
    // would have found it.
    EXPECT_NE(encodeRequest(request).find("s3cr3t-top"), std::string::npos);
}

TEST(Envelope, RequestIdentifierMustBeASafeToken) {
    Request request = sampleRequest();
    for (const char* bad : {"", "a b", "a\"b", "x<y", "\xc3\xa9"}) {
        // Nothing but the identifier changes between attempts, so a refusal can be laid to it
        // alone.
        request.requestId = bad;
        EXPECT_THROW(encodeRequest(request), std::invalid_argument) << bad;
    }
    // 64 characters is the longest identifier taken; 65 is refused.
    request.requestId = std::string(64, 'a');
    EXPECT_NO_THROW(encodeRequest(request));
    request.requestId = std::string(65, 'a');
    EXPECT_THROW(encodeRequest(request), std::invalid_argument);
}

} // namespace
} // namespace qz::tessaro::wire
