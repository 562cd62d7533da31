/*
 * Checks the conversion between UTF-16 text and Windows-1252 bytes: first single characters, then
 * all 256 byte values there and back, then text that the code page can't hold.
 */
#include "qzhost/Ansi.h"

#include <gtest/gtest.h>

namespace {

using qz::host::ansiCode;
using qz::host::fromAnsi;
using qz::host::toAnsi;

TEST(Ansi, CodesOfCharacters) {
    struct Case {
        char16_t c;
        std::optional<unsigned char> code;
    };
    // Byte 0x80 belongs to the euro sign, so U+0080 itself has no code. The bytes 0x81 and 0x9D
    // have no character in Windows-1252 and pair with the same number.
    const Case cases[] = {
        {u'A', 65},
        {u'\0', 0},
        {0x7F, 0x7F},
        {u'è', 0xE8},
        {u'ÿ', 0xFF},
        {0xA0, 0xA0},
        {u'€', 0x80},
        {u'‚', 0x82},
        {u'Ÿ', 0x9F},
        {u'ž', 0x9E},
        {0x0081, 0x81},
        {0x009D, 0x9D},
        {0x0080, std::nullopt},
        {0x009F, std::nullopt},
        {u'Ā', std::nullopt},
        {u'→', std::nullopt},
        {0xD83D, std::nullopt},
        {0xDE00, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ansiCode(c.c), c.code) << "U+" << std::hex << static_cast<int>(c.c);
    }
}

TEST(Ansi, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    EXPECT_EQ(toAnsi(fromAnsi(all)), all);
    EXPECT_EQ(fromAnsi("\x80\xE8"), u"€è");
}

TEST(Ansi, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
    // The expected literal is split after \x80 because a hex escape takes in all hex digits that
    // follow, here the 5.
    EXPECT_EQ(toAnsi(u"caffè €5 → ok"), "caff\xE8 \x80"
                                        "5 ? ok");
    EXPECT_EQ(toAnsi(u"a\U0001F600b"), "a?b"); // a surrogate pair is one character
    EXPECT_EQ(toAnsi(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a?b"); // a lone surrogate
    EXPECT_EQ(toAnsi(u""), "");
}

} // namespace
