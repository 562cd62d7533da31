// The error form of the logging library on a real display: shown by the log handler of a
// separate host process, used with the mouse and keyboard as a person would.

#include "DesktopFixture.h"

#include <fstream>
#include <gmock/gmock.h>

namespace qz::desktoptest {
namespace {

using ::testing::HasSubstr;

constexpr std::uint32_t white = 0xFFFFFF;

// The first and last pixel of a row (or column) of the picture that is (or is not) `colour`.
std::pair<int, int> span(const Image& image, int fixed, bool alongRow, std::uint32_t colour,
                         bool same = true) {
    int first = -1, last = -1;
    const int length = alongRow ? image.width : image.height;
    for (int i = 0; i < length; ++i) {
        if (((alongRow ? image.at(i, fixed) : image.at(fixed, i)) == colour) == same) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    return {first, last};
}

class ErrorFormTest : public DesktopTest {};

TEST_F(ErrorFormTest, AppearsWithItsCaptionSizeLayoutAndIcon) {
    auto host = startErrorEvent("Il servizio non risponde");
    const Window form = waitForWindow("Errore", host.get());
    EXPECT_EQ(form.title(), "Errore");
    EXPECT_EQ(form.size(), std::make_pair(435, 244));

    // Text1 stands at 8,16 in the frame at 8,8, 401 x 169: its white inside within a sunken
    // border of 2 pixels. The frame's etched line is the first thing from the left edge; the
    // two buttons (8,208 and 112,208, 105 x 25) run from 8 to 216 on the grey.
    const Image shot = form.screenshot("error-form");
    ASSERT_EQ(shot.width, 435);
    const std::uint32_t grey = shot.at(2, 2);
    EXPECT_EQ(span(shot, 100, true, white), std::make_pair(16 + 2, 16 + 401 - 1 - 2));
    EXPECT_EQ(span(shot, 100, false, white), std::make_pair(24 + 2, 24 + 169 - 1 - 2));
    EXPECT_EQ(span(shot, 100, true, grey, false), std::make_pair(8, 8 + 417 - 1));
    EXPECT_EQ(span(shot, 220, true, grey, false), std::make_pair(8, 112 + 105 - 1));
    EXPECT_EQ(span(shot, 300, false, grey, false).second, 8 + 193 - 1) << "the frame's last row";
    EXPECT_EQ(span(shot, 60, false, grey, false).second, 208 + 25 - 1) << "the buttons end at 208 + 25";

    // The icon: 32 and 16 pixels, a red triangle pointing up with a white mark.
    const std::vector<WindowIcon> icons = form.icons();
    ASSERT_EQ(icons.size(), 2u);
    for (const WindowIcon& icon : icons) {
        const int s = icon.size;
        writeArgbPng("error-form-icon-" + std::to_string(s), s, s, icon.argb, 256 / s);
        EXPECT_EQ(icon.at(0, 0) >> 24, 0u) << "corners are transparent";
        EXPECT_EQ(icon.at(s / 2, s / 8) >> 24, 0xFFu) << "the point is at the top";
        EXPECT_EQ(icon.at(s / 4, s / 8) >> 24, 0u) << "the point is at the top";
        EXPECT_EQ(icon.at(s / 8, s * 7 / 8) >> 24, 0xFFu) << "the base is at the bottom";
        EXPECT_EQ(icon.at(s / 2, s / 2) & 0xFFFFFF, white) << "the mark's bar";
        EXPECT_EQ(icon.at(s / 2, s * 8 / 10) & 0xFFFFFF, white) << "the mark's dot";
        const std::uint32_t body = icon.at(s / 4, s * 8 / 10 + 1);
        EXPECT_GT((body >> 16) & 0xFF, 0xC0u) << std::hex << body;
        EXPECT_LT((body >> 8) & 0xFF, 0x40u) << std::hex << body;
    }
    form.closeBox();
    finished(*host);
}

// The clipboard is served by its helper: while the host goes on without serving events,
// and after it has ended.
TEST_F(ErrorFormTest, SaveCopiesTheEventBlockForOtherProgramsEvenAfterTheHostEnds) {
    auto host = startErrorEvent("Riga uno\r\nriga due: è così", true);
    waitForWindow("Errore", host.get()).click(8 + 52, 208 + 12);
    EXPECT_TRUE(waitUntilGone("Errore"));
    ASSERT_TRUE(host->waitForOutput("holding", windowPatience)) << host->out() << host->err();
    EXPECT_THAT(host->out(), HasSubstr("WriteEvent: True"));
    const std::string block = loggedBlock();
    EXPECT_THAT(block, HasSubstr("Numero Errore: 1234\nDescrizione errore: Riga uno\nriga due: è così\n"));

    EXPECT_EQ(pasteClipboard(), block) << "while the host serves no events";
    EXPECT_EQ(finished(*host).status, 0);
    EXPECT_EQ(pasteClipboard(), block) << "after the host ended";

    // Until another program takes the clipboard: then the helper ends.
    EXPECT_TRUE(waitForClipboardHelpers(1));
    const std::filesystem::path other = logs / "other.txt";
    std::ofstream(other) << "altro";
    EXPECT_EQ(run({"xclip", "-i", "-selection", "clipboard", other.string()}).status, 0);
    EXPECT_EQ(pasteClipboard(), "altro");
    EXPECT_TRUE(waitForClipboardHelpers(0));
}

TEST_F(ErrorFormTest, CancelAsksNoKeepsTheFormYesClosesItAndTheClipboardStays) {
    auto before = startScenario({"copy", "da prima"});
    ASSERT_EQ(finished(*before).status, 0);

    auto host = startErrorEvent("Annullato");
    const Window form = waitForWindow("Errore", host.get());
    form.click(112 + 52, 208 + 12);
    const Window question = waitForWindow("Ignora Evento", host.get());
    screenshotOfScreen("error-form-ignora-evento");
    question.screenshot("box-ignora-evento");
    question.press({"Tab", "Return"}); // to No, and press it
    EXPECT_TRUE(waitUntilGone("Ignora Evento"));
    EXPECT_TRUE(form.visible()) << "No keeps the form open";

    form.click(112 + 52, 208 + 12);
    waitForWindow("Ignora Evento", host.get()).press({"Return"}); // Yes, the default
    EXPECT_TRUE(waitUntilGone("Errore"));
    const Finished end = finished(*host);
    EXPECT_THAT(end.out, HasSubstr("WriteEvent: True"));
    EXPECT_EQ(pasteClipboard(), "da prima");
}

TEST_F(ErrorFormTest, CloseBoxEndsTheDisplayLikeAnUnload) {
    auto host = startErrorEvent("Chiuso dalla barra del titolo");
    waitForWindow("Errore", host.get()).closeBox();
    EXPECT_TRUE(waitUntilGone("Errore"));
    const Finished end = finished(*host);
    EXPECT_EQ(end.status, 0);
    EXPECT_THAT(end.out, HasSubstr("WriteEvent: True"));
}

// Text selected with the mouse is offered as the PRIMARY selection while the form is shown,
// and by nobody once it has closed: a middle-click paste elsewhere does not wait for the host.
TEST_F(ErrorFormTest, TheMousesSelectionIsNotHeldOnceTheFormCloses) {
    auto host = startErrorEvent("Testo da selezionare col mouse", true);
    const Window form = waitForWindow("Errore", host.get());
    form.drag(22, 31, 300, 31); // along the first line of Text1
    const Finished selected = run({"xclip", "-o", "-selection", "primary"}, Seconds(20));
    EXPECT_THAT(selected.out, HasSubstr("Tipo Evento")) << "offered while the form is shown";

    form.closeBox();
    ASSERT_TRUE(host->waitForOutput("holding", windowPatience)) << host->out() << host->err();
    const Finished after = run({"xclip", "-o", "-selection", "primary"}, Seconds(10));
    EXPECT_TRUE(after.inTime) << "the paste waited for a host that serves no events";
    EXPECT_EQ(after.out, "");
    EXPECT_EQ(finished(*host).status, 0);
}

// The form and the box it shows say that they are modal dialogs, the box that it belongs to
// the form; the box's Yes and No offer no close function.
TEST_F(ErrorFormTest, TheFormAndItsQuestionAreModalDialogsTheQuestionTransientForTheForm) {
    auto host = startErrorEvent("Suggerimenti al gestore delle finestre");
    const Window form = waitForWindow("Errore", host.get());
    const std::vector<std::string> dialog{"_NET_WM_WINDOW_TYPE_DIALOG"}, modal{"_NET_WM_STATE_MODAL"};
    EXPECT_EQ(form.atoms("_NET_WM_WINDOW_TYPE"), dialog);
    EXPECT_EQ(form.atoms("_NET_WM_STATE"), modal);
    EXPECT_EQ(form.transientFor(), "") << "no window of the host is known";
    EXPECT_TRUE(offersClose(form.motifHints()));

    form.click(112 + 52, 208 + 12);
    const Window question = waitForWindow("Ignora Evento", host.get());
    EXPECT_EQ(question.atoms("_NET_WM_WINDOW_TYPE"), dialog);
    EXPECT_EQ(question.atoms("_NET_WM_STATE"), modal);
    EXPECT_EQ(question.transientFor(), form.id);
    EXPECT_FALSE(offersClose(question.motifHints()));
    question.press({"Return"});
    EXPECT_THAT(finished(*host).out, HasSubstr("WriteEvent: True"));
}

// Focused, Text1 wears a dotted rim inside its border (at x 19, from y 27).
TEST_F(ErrorFormTest, AFocusedTextBoxShowsItsFocus) {
    auto host = startErrorEvent("Il testo prende il fuoco");
    const Window form = waitForWindow("Errore", host.get());
    auto rimPixels = [](const Image& shot) {
        int dark = 0;
        for (int y = 40; y < 180; ++y) {
            dark += shot.at(19, y) != white ? 1 : 0;
        }
        return dark;
    };
    EXPECT_EQ(rimPixels(form.screenshot("error-form-text-without-focus")), 0);
    form.click(200, 150); // into Text1, below its text
    EXPECT_GT(rimPixels(form.screenshot("error-form-text-with-focus")), 40);
    form.closeBox();
    finished(*host);
}

} // namespace
} // namespace qz::desktoptest
