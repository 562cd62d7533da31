// The drawing rules of the desktop backend, in this process: where the controls of a form
// stand, which font size lets the captions fit, the icons, how a box breaks long words and
// which language its buttons speak; and the messages between the host and its window helper.

#include "../FormFixture.h"
#include "Screen.h"
#include "desktop/ButtonCaptions.h"
#include "desktop/Icons.h"
#include "desktop/Layout.h"
#include "desktop/TextWrap.h"
#include "desktop/UiFont.h"
#include "desktop/WindowProtocol.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

namespace qz::desktoptest {
namespace {

using namespace qz::host;
using namespace qz::host::desktop;

// The frame's corner is at 8,8 and Text1 stands at 8,16 inside it, so Text1 lands at 16,24. The
// two buttons stand on the form itself and keep their own coordinates. The results come in the
// order of the form's controls.
TEST(Layout, ControlsStandInPixelsAndAControlInAFrameMovesWithIt) {
    const FormDescription form = errorLikeForm();
    const std::vector<PlacedControl> placed = placeControls(form);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0].rect, (PixelRect{8, 8, 417, 193}));
    EXPECT_EQ(placed[1].rect, (PixelRect{16, 24, 401, 169}));
    EXPECT_EQ(placed[2].rect, (PixelRect{8, 208, 105, 25}));
    EXPECT_EQ(placed[3].rect, (PixelRect{112, 208, 105, 25}));

    // A container name that fits no control must raise an error, as there is no origin to add the
    // control's position to.
    FormDescription lost = form;
    lost.controls[1].container = u"Frame9";
    EXPECT_THROW(placeControls(lost), qz::RuntimeError);
    // Here the frame is its own container. Following containers outwards would never reach the
    // form, so the layout has to notice the loop and throw.
    FormDescription loop = form;
    loop.controls[0].container = u"Frame1";
    EXPECT_THROW(placeControls(loop), qz::RuntimeError);
}

// Made-up width and height functions stand in for the font, so the result does not depend on the
// fonts of the machine. The search goes down from 11 and stops at 8.
TEST(Layout, TheFontShrinksUntilEveryCaptionFits) {
    const FormDescription form = errorLikeForm();
    const std::vector<PlacedControl> placed = placeControls(form);
    // "Salva su Clipboard" has 18 characters and 105 - 8 pixels of room; a button 25 high.
    using Width = std::function<int(const std::string&, int)>;
    // Builds a width function in which each character takes the pixels that the given function
    // names for the font size.
    auto perCharacter = [](std::function<int(int)> pixels) -> Width {
        return [pixels](const std::string& text, int size) {
            return static_cast<int>(text.size()) * pixels(size);
        };
    };
    // At size 11 this is 14, and 14 + 4 is well below the button's 25, so in the cases that use it
    // only the width decides.
    auto lowLines = [](int size) { return size + 3; };
    struct Case {
        Width width;
        std::function<int(int)> height;
        int size;
    };
    // In the second case the long caption needs 18 * 6 + 8 = 116 pixels at size 11, more than 105,
    // and 18 * 5 + 8 = 98 at size 10. In the third it needs 116 at every size, so the search ends
    // at its lower limit instead of failing. In the last the width fits at once, but the height is
    // 26 at size 11 and 24 at size 10.
    const Case cases[] = {
        {perCharacter([](int) { return 5; }), lowLines, 11},             // 90 + 8 fits at once
        {perCharacter([](int size) { return size - 5; }), lowLines, 10}, // 6 a character at 11, 5 at 10
        {perCharacter([](int) { return 6; }), lowLines, 8},              // never fits: the smallest
        {perCharacter([](int) { return 5; }), [](int size) { return 2 * size; }, 10}, // 22 + 4 > 25
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fittingFontSize(placed, 11, 8, c.width, c.height), c.size);
    }
}

TEST(Layout, AtElevenPixelsTheErrorFormsCaptionsFitOnThisDesktop) {
    // The real font is measured here, so the display has to be open before the font is registered
    // and used.
    fl_open_display();
    registerUiFont();
    const FormDescription form = errorLikeForm();
    const std::vector<PlacedControl> placed = placeControls(form);
    EXPECT_EQ(fittingFontSize(placed, uiFontSize, smallestFontSize, textWidth, lineHeight), 11);
    // The widths are checked again one by one, so that a failure names the caption that is too
    // wide. The text box is left out.
    for (const PlacedControl& p : placed) {
        if (p.control->kind != ControlKind::TextBox) {
            EXPECT_LE(textWidth(qz::toUtf8(p.control->caption), 11) + captionMargin(p.control->kind),
                      p.rect.w)
                << qz::toUtf8(p.control->caption);
        }
    }
}

TEST(Icons, EachIsDrawnInAFewColoursWithItsShapeAndMark) {
    struct Case {
        IconKind kind;
        const char* name;
        std::uint32_t body; // 0xRRGGBB inside the shape, off the mark
        // Colour of the pixel in the middle of the icon, in the same form as the body.
        std::uint32_t mark;
    };
    const Case cases[] = {
        {IconKind::Warning, "warning", 0xE01818, 0xFFFFFF},
        {IconKind::Exclamation, "exclamation", 0xF8D020, 0x000000},
        {IconKind::Critical, "critical", 0xE01818, 0xFFFFFF},
        {IconKind::Information, "information", 0x3070E0, 0xFFFFFF},
        {IconKind::Question, "question", 0x3070E0, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        for (const int size : {16, 32}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size));
            const Raster r = drawIcon(c.kind, size);
            std::vector<std::uint32_t> argb;
            std::set<std::uint32_t> colours;
            // Four bytes in the order red, green, blue, alpha become one number with alpha on top:
            // E0 18 18 FF turns into 0xFFE01818.
            for (std::size_t i = 0; i < r.rgba.size(); i += 4) {
                const std::uint32_t p = (std::uint32_t{r.rgba[i + 3]} << 24) |
                                        (std::uint32_t{r.rgba[i]} << 16) |
                                        (std::uint32_t{r.rgba[i + 1]} << 8) | r.rgba[i + 2];
                argb.push_back(p);
                colours.insert(p);
            }
            writeArgbPng("icon-" + std::string(c.name) + "-" + std::to_string(size), size, size, argb,
                         256 / size);
            auto at = [&](int x, int y) { return argb[static_cast<std::size_t>(y * size + x)]; };
            // Alpha is part of each counted value, so smoothed, half transparent edges would add
            // colours and soon pass the limit.
            EXPECT_LE(colours.size(), 16u);
            EXPECT_EQ(at(0, 0) >> 24, 0u) << "transparent corner";
            EXPECT_EQ(at(size / 2, size / 2) & 0xFFFFFF, c.mark) << "the mark in the middle";
            // A point left of the middle and low in the icon, at 5,12 for 16 pixels and 9,24 for
            // 32. It has to lie inside all the shapes and beside all the marks.
            EXPECT_EQ(at(size / 4 + 1, size * 3 / 4) & 0xFFFFFF, c.body);
        }
    }
}

TEST(TextWrap, OnlyWordsWiderThanTheRoomAreBrokenEachPieceOnItsOwnLine) {
    // Every character 1 pixel wide, "è" (two bytes) too.
    auto characters = [](std::string_view text) {
        int n = 0;
        // The later bytes of a UTF-8 character have 10 as their top bits and are not counted.
        // Counting them would make "è" 2 wide and break its word too early.
        for (const char c : text) {
            n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        return n;
    };
    // With room for 6, "found:" and "C:\a\b" just fit and stay whole, even in a line that is
    // longer than the room: only words are broken here, lines are not wrapped at their spaces.
    // "abcdefghijk" has 11 characters and becomes pieces of 6 and 5. Line breaks already in the
    // text remain.
    const std::pair<std::string, std::string> cases[] = {
        {"Path not found: C:\\a\\b", "Path not found: C:\\a\\b"},
        {"found: abcdefghijk", "found: abcdef\nghijk"},
        {"abcdeèèèèè\nriga due", "abcdeè\nèèèè\nriga due"},
        {"lunghissima\nab", "lunghi\nssima\nab"},
        {"", ""},
    };
    for (const auto& [text, broken] : cases) {
        EXPECT_EQ(breakLongWords(text, 6, characters), broken) << text;
    }
    // With no room at all each piece still takes one character, otherwise the breaking would make
    // no progress.
    EXPECT_EQ(breakLongWords("abc", 0, characters), "a\nb\nc") << "at least one character a piece";
}

TEST(ButtonCaptions, TheFirstLocaleSettingThatIsSetChoosesTheLanguage) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        CaptionLanguage language;
    };
    // The order is LC_ALL, LC_MESSAGES, LANG, and the first that is set decides alone: "C" in
    // LC_ALL gives English although both others are Italian. "it" has to be the whole language
    // code, so "ita" does not count as Italian.
    const Case cases[] = {
        {nullptr, nullptr, "it_IT.UTF-8", CaptionLanguage::Italian},
        {nullptr, nullptr, "it", CaptionLanguage::Italian},
        {nullptr, "it_CH@euro", "en_US.UTF-8", CaptionLanguage::Italian},
        {"C", "it_IT.UTF-8", "it_IT.UTF-8", CaptionLanguage::English},
        {"", "", "it_IT", CaptionLanguage::Italian}, // an empty setting counts as unset
        {nullptr, nullptr, "ita", CaptionLanguage::English},
        {nullptr, nullptr, nullptr, CaptionLanguage::English},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(captionLanguage(c.lcAll, c.lcMessages, c.lang), c.language)
            << (c.lang ? c.lang : "(unset)");
    }
    // The & stands before the letter that becomes the access key; a caption such as "Annulla" may
    // go without one.
    EXPECT_STREQ(buttonCaption(MessageAnswer::Yes, CaptionLanguage::Italian), "&Sì");
    EXPECT_STREQ(buttonCaption(MessageAnswer::Cancel, CaptionLanguage::Italian), "Annulla");
    EXPECT_STREQ(buttonCaption(MessageAnswer::Retry, CaptionLanguage::English), "&Retry");
}

TEST(ButtonCaptions, WithinEachSetTheAccessKeysDiffer) {
    for (const MessageButtons set :
         {MessageButtons::Ok, MessageButtons::OkCancel, MessageButtons::AbortRetryIgnore,
          MessageButtons::YesNoCancel, MessageButtons::YesNo, MessageButtons::RetryCancel}) {
        for (const CaptionLanguage language : {CaptionLanguage::English, CaptionLanguage::Italian}) {
            // Starts empty for each set and language, as only buttons shown together can clash.
            std::set<char> keys;
            for (const MessageAnswer answer : buttonsOf(set)) {
                const std::string caption = buttonCaption(answer, language);
                const std::size_t mark = caption.find('&');
                if (mark != std::string::npos) {
                    // The insertion reports false when the letter is already taken. Letters are
                    // compared in lower case, so "&A" and "&a" would clash.
                    EXPECT_TRUE(keys.insert(static_cast<char>(std::tolower(caption[mark + 1]))).second)
                        << buttonsName(set) << ": " << caption;
                }
            }
        }
    }
}

TEST(WindowProtocol, AMessageIsTakenWholeOnceAllOfItHasArrived) {
    // The texts hold line breaks and a colon on purpose: the end of a field must not be found by
    // looking for such characters.
    const Message box = boxRequest(
        7, {u"Riga uno\r\nriga 2: è", u"Titolo:\n", MessageIcon::Question, MessageButtons::YesNo, 1});
    const std::string bytes = encode(box) + encode({"end", {"7"}});
    std::string arriving;
    std::vector<Message> taken;
    // Bytes arrive one at a time, the worst way a pipe can split them. An unfinished message
    // yields nothing and stays in the buffer; a finished one is removed from it, which is why the
    // buffer is empty at the end.
    for (const char c : bytes) {
        arriving += c;
        while (std::optional<Message> m = decode(arriving)) {
            taken.push_back(*m);
        }
    }
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(arriving, "");
    const MessageBoxRequest back = boxOf(taken[0]);
    EXPECT_EQ(back.text, u"Riga uno\r\nriga 2: è");
    EXPECT_EQ(back.title, u"Titolo:\n");
    EXPECT_EQ(back.buttons, MessageButtons::YesNo);
    EXPECT_EQ(back.defaultButton, 1);
    EXPECT_EQ(taken[1].kind, "end");

    // The form comes back as the result, while the texts of its controls are filled in through the
    // second argument.
    ControlTexts texts;
    const FormDescription form = formOf(formRequest(3, errorLikeForm(), {{u"Text1", u"a\r\nb"}}), texts);
    EXPECT_EQ(placeControls(form)[1].rect, placeControls(errorLikeForm())[1].rect);
    EXPECT_EQ(form.controls[1].container, u"Frame1");
    EXPECT_EQ(texts.at(u"Text1"), u"a\r\nb");

    // Broken input must throw at once, since an empty result would mean "wait for more bytes". The
    // strings are copies because decoding changes its buffer.
    for (std::string garbage : {"x:kind\n", "3kind\n", "\n"}) {
        EXPECT_THROW(decode(garbage), std::invalid_argument) << garbage;
    }
}

} // namespace
} // namespace qz::desktoptest
