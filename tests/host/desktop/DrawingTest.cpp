// The drawing rules of the desktop backend, in this process: where the controls of a form
// stand, which font size lets the captions fit, and the icons.

#include "../FormFixture.h"
#include "Screen.h"
#include "desktop/Icons.h"
#include "desktop/Layout.h"
#include "desktop/UiFont.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace qz::desktoptest {
namespace {

using namespace qz::host;
using namespace qz::host::desktop;

TEST(Layout, ControlsStandInPixelsAndAControlInAFrameMovesWithIt) {
    const FormDescription form = errorLikeForm();
    const std::vector<PlacedControl> placed = placeControls(form);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0].rect, (PixelRect{8, 8, 417, 193}));
    EXPECT_EQ(placed[1].rect, (PixelRect{16, 24, 401, 169}));
    EXPECT_EQ(placed[2].rect, (PixelRect{8, 208, 105, 25}));
    EXPECT_EQ(placed[3].rect, (PixelRect{112, 208, 105, 25}));

    FormDescription lost = form;
    lost.controls[1].container = u"Frame9";
    EXPECT_THROW(placeControls(lost), qz::RuntimeError);
    FormDescription loop = form;
    loop.controls[0].container = u"Frame1";
    EXPECT_THROW(placeControls(loop), qz::RuntimeError);
}

TEST(Layout, TheFontShrinksUntilEveryCaptionFits) {
    const FormDescription form = errorLikeForm();
    const std::vector<PlacedControl> placed = placeControls(form);
    // "Salva su Clipboard" has 18 characters and 105 - 8 pixels of room; a button 25 high.
    using Width = std::function<int(const std::string&, int)>;
    auto perCharacter = [](std::function<int(int)> pixels) -> Width {
        return [pixels](const std::string& text, int size) {
            return static_cast<int>(text.size()) * pixels(size);
        };
    };
    auto lowLines = [](int size) { return size + 3; };
    struct Case {
        Width width;
        std::function<int(int)> height;
        int size;
    };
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
    fl_open_display();
    registerUiFont();
    const FormDescription form = errorLikeForm();
    const std::vector<PlacedControl> placed = placeControls(form);
    EXPECT_EQ(fittingFontSize(placed, uiFontSize, smallestFontSize, textWidth, lineHeight), 11);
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
            EXPECT_LE(colours.size(), 16u);
            EXPECT_EQ(at(0, 0) >> 24, 0u) << "transparent corner";
            EXPECT_EQ(at(size / 2, size / 2) & 0xFFFFFF, c.mark) << "the mark in the middle";
            EXPECT_EQ(at(size / 4 + 1, size * 3 / 4) & 0xFFFFFF, c.body);
        }
    }
}

} // namespace
} // namespace qz::desktoptest
