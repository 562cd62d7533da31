// The reply decoder refuses what is unsafe or malformed, with the right number and a message that
// says where, never what the reply held.

#include "ReplyDocuments.h"
#include "ServedTypes.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"
#include "tessaro/wire/Envelope.h"
#include "tessaro/wire/ErrorNumbers.h"

#include <gtest/gtest.h>
#include <random>

namespace qz::tessaro::wire {
namespace {

using test::Head;
using test::nested;
using test::replyWith;
using test::served;

struct Rejection {
    const char* name;
    std::string document;
    std::int32_t number;
    const char* messagePart;
};

const Rejection Rejections[] = {
    {"doctype with entities",
     Head + "<!DOCTYPE reply [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>\n"
            "<reply version=\"1\"><result><string>&b;</string></result></reply>",
     err::ReplyMalformed, "document type declaration"},
    {"doctype in lower case", "<!doctype reply><reply version=\"1\"/>", err::ReplyMalformed, "document type"},
    {"external entity", Head + "<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><reply version=\"1\"/>",
     err::ReplyMalformed, "document type"},
    {"undeclared entity", replyWith("<string>&xxe;</string>"), err::ReplyMalformed, "entity reference"},
    {"nesting too deep", replyWith(nested(17)), err::ReplyMalformed, "nested deeper than 16 values"},
    {"nesting far too deep", replyWith(nested(200000)), err::ReplyMalformed, "nested deeper than 16 values"},
    {"invalid UTF-8", replyWith("<string>\xC3\x28</string>"), err::ReplyMalformed, "invalid UTF-8"},
    {"overlong UTF-8", replyWith("<string>\xC0\xAF</string>"), err::ReplyMalformed, "invalid UTF-8"},
    {"encoded surrogate", replyWith("<string>\xED\xA0\x80</string>"), err::ReplyMalformed, "invalid UTF-8"},
    {"beyond U+10FFFF", replyWith("<string>\xF4\x90\x80\x80</string>"), err::ReplyMalformed, "invalid UTF-8"},
    {"truncated sequence", replyWith("<string>\xE2\x82</string>"), err::ReplyMalformed, "invalid UTF-8"},
    {"raw control character", replyWith("<string>a\x01</string>"), err::ReplyMalformed, "control character"},
    {"reference to a control character", replyWith("<string>&#1;</string>"), err::ReplyMalformed,
     "character reference"},
    {"reference to a surrogate", replyWith("<string>&#xD800;</string>"), err::ReplyMalformed,
     "character reference"},
    {"reference to NUL", replyWith("<string>&#0;</string>"), err::ReplyMalformed, "character reference"},
    {"not XML", "{\"result\": 1}", err::ReplyMalformed, "line 1"},
    {"empty body", "", err::ReplyMalformed, "document element"},
    {"unclosed element", replyWith("<string>x"), err::ReplyMalformed, "not well-formed"},
    {"two documents", replyWith("<empty/>") + "<reply version=\"1\"/>", err::ReplyMalformed,
     "document element"},
    {"other root", Head + "<answer version=\"1\"><result><empty/></result></answer>", err::ReplyMalformed,
     "<reply> belongs"},
    {"no version", "<reply><result><empty/></result></reply>", err::ReplyMalformed, "version"},
    {"no result", "<reply version=\"1\"></reply>", err::ReplyMalformed, "neither a <result> nor a <fault>"},
    {"fault after the result", "<reply version=\"1\"><result><empty/></result><fault>x</fault></reply>",
     err::ReplyMalformed, "only a <fault> and then a <result>"},
    {"two faults", "<reply version=\"1\"><fault>x</fault><fault>y</fault></reply>", err::ReplyMalformed,
     "only a <fault> and then a <result>"},
    {"two results", "<reply version=\"1\"><result><empty/></result><result><null/></result></reply>",
     err::ReplyMalformed, "only a <fault> and then a <result>"},
    {"other element beside a fault", "<reply version=\"1\"><fault>x</fault><detail/></reply>",
     err::ReplyMalformed, "only a <fault> and then a <result>"},
    {"result without a value", "<reply version=\"1\"><fault>x</fault><result/></reply>", err::ReplyMalformed,
     "exactly one"},
    {"unserved class beside a fault",
     "<reply version=\"1\"><fault>x</fault><result><object type=\"Evil.Thing\"/></result></reply>",
     err::UnexpectedType, "Evil.Thing"},
    {"unknown value element", replyWith("<integer>4</integer>"), err::ReplyMalformed, "not a value"},
    {"text between elements", replyWith("<array>loose<empty/></array>"), err::ReplyMalformed, "holds text"},
    {"unknown attribute", replyWith("<long base=\"16\">4</long>"), err::ReplyMalformed, "unknown attribute"},
    {"long out of range", replyWith("<long>2147483648</long>"), err::ReplyMalformed, "32-bit"},
    {"long with garbage", replyWith("<long>12a</long>"), err::ReplyMalformed, "32-bit"},
    {"empty long", replyWith("<long></long>"), err::ReplyMalformed, "32-bit"},
    {"double out of range", replyWith("<double>1e999</double>"), err::ReplyMalformed, "number"},
    {"double in C spelling", replyWith("<double>inf</double>"), err::ReplyMalformed, "number"},
    {"bad base64", replyWith("<bytes>AB=C</bytes>"), err::ReplyMalformed, "base64"},
    {"bad utf16 form", replyWith("<string utf16=\"12G4\"/>"), err::ReplyMalformed, "utf16"},
    {"property without name",
     replyWith("<object type=\"QZ_VORTAK.Visita\"><property type=\"Variant\"><empty/>"
               "</property></object>"),
     err::ReplyMalformed, "name and a type"},
    {"value of the wrong kind",
     replyWith("<object type=\"QZ_VORTAK.Visita\"><property name=\"n\" type=\"Tessaro.wrappedLong\">"
               "<string>4</string></property></object>"),
     err::ReplyMalformed, "does not allow"},
    {"object of another class than declared",
     replyWith("<object type=\"QZ_VORTAK.Visita\"><property name=\"r\" type=\"QZ_VORTAK.Tabella\">"
               "<object type=\"QZ_VORTAK.Visita\"/></property></object>"),
     err::ReplyMalformed, "does not allow"},
    {"declared encoding other than UTF-8",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><reply version=\"1\"/>", err::ReplyMalformed,
     "encoding"},
    {"class outside the two libraries", replyWith("<object type=\"Scripting.FileSystemObject\"/>"),
     err::UnexpectedType, "Scripting.FileSystemObject"},
    {"such a class deep inside",
     replyWith("<array><object type=\"QZ_VORTAK.Visita\"><property name=\"x\" "
               "type=\"Variant\"><object type=\"WScript.Shell\"/></property></object></array>"),
     err::UnexpectedType, "WScript.Shell"},
};

TEST(ReplyDecoder, RejectsUnsafeAndMalformedReplies) {
    for (const Rejection& rejection : Rejections) {
        try {
            decodeReply(rejection.document, served);
            ADD_FAILURE() << rejection.name << ": accepted";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.number(), rejection.number) << rejection.name;
            EXPECT_EQ(error.source(), u"Tessaro");
            EXPECT_NE(toUtf8(error.description()).find(rejection.messagePart), std::string::npos)
                << rejection.name << ": " << error.what();
        }
    }
}

TEST(ReplyDecoder, CreatesOnlyTheClassesItsCallerServes) {
    const std::string record = replyWith("<object type=\"QZ_VORTAK.Visita\"/>");
    EXPECT_NO_THROW(decodeReply(record, served));
    const std::u16string_view prefixes[] = {u"Other."};
    try {
        decodeReply(record, ServedTypes(prefixes));
        ADD_FAILURE() << "accepted";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), err::UnexpectedType);
    }
    EXPECT_NO_THROW(decodeReply(replyWith("<object type=\"Other.Thing\"/>"), ServedTypes(prefixes)));
}

TEST(ReplyDecoder, AcceptsTheLimitOfNestingAndOrdinaryXmlVariations) {
    EXPECT_NO_THROW(decodeReply(replyWith(nested(16)), served));
    const std::string variations =
        "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>\n<!-- canned -->\n"
        "<reply version='1'>\n  <result>\n    <array>\n      <string><![CDATA[a<b]]>&amp;c</string>\n"
        "      <long>-5</long>\n    </array>\n  </result>\n</reply>\n";
    const Reply reply = decodeReply(variations, served);
    EXPECT_EQ(reply.result, Value(ValueArray{u"a<b&c", std::int32_t{-5}}));
}

TEST(ReplyDecoder, ChecksTheRequestIdentifierOnlyWhenBothSidesGiveOne) {
    const std::string named =
        Head + "<reply version=\"1\" requestId=\"abc-1\"><result><empty/></result></reply>";
    EXPECT_NO_THROW(decodeReply(named, served, "abc-1"));
    EXPECT_NO_THROW(decodeReply(named, served));
    EXPECT_NO_THROW(decodeReply(replyWith("<empty/>"), served, "abc-1"));
    EXPECT_THROW(decodeReply(named, served, "abc-2"), RuntimeError);
}

TEST(ReplyDecoder, MessagesNameThePlaceButNotTheContent) {
    try {
        decodeReply(Head + "<reply version=\"1\">\n<result>\n<long>SECRET-VALUE</long></result></reply>",
                    served);
        FAIL() << "accepted";
    } catch (const RuntimeError& error) {
        const std::string message = toUtf8(error.description());
        EXPECT_NE(message.find("line 4"), std::string::npos) << message;
        EXPECT_NE(message.find("<long>"), std::string::npos) << message;
        EXPECT_EQ(message.find("SECRET"), std::string::npos) << message;
    }
}

// Mutations of a valid reply either decode or raise one of the two reply errors; nothing else.
TEST(ReplyDecoder, SurvivesRandomDamage) {
    const std::string valid = encodeReply(Reply{
        "r-1", std::nullopt,
        Object{
            u"QZ_VORTAK.VortakResponse",
            {Property{u"ErrorCode", u"Tessaro.wrappedLong", std::int32_t{0}},
             Property{u"Result", u"Variant",
                      ValueArray{Object{u"QZ_VORTAK.Tabella",
                                        {Property{u"codice", u"Tessaro.wrappedString", u"A\u0001&<"}}}}}}}});
    std::mt19937 random(12345);
    const char alphabet[] = "<>/&;\"'=!-[]x \n\xC3\xA9\x80\xFF\x01";
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = valid;
        for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
            const std::size_t at = random() % damaged.size();
            switch (random() % 3) {
            case 0:
                damaged[at] = alphabet[random() % (sizeof alphabet - 1)];
                break;
            case 1:
                damaged.erase(at, 1 + random() % 8);
                break;
            default:
                damaged.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]);
            }
            if (damaged.empty())
                damaged.push_back('<');
        }
        try {
            decodeReply(damaged, served);
        } catch (const RuntimeError& error) {
            EXPECT_TRUE(error.number() == err::ReplyMalformed || error.number() == err::UnexpectedType);
        }
    }
}

} // namespace
} // namespace qz::tessaro::wire
