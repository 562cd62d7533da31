#include "desktop/MessageBoxView.h"

#include "desktop/Icons.h"
#include "desktop/UiFont.h"
#include "desktop/Widgets.h"
#include "qzcom/Text.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>
#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace qz::host::desktop {

namespace {

constexpr int margin = 12;
constexpr int iconSize = 32;
constexpr int buttonWidth = 75;
constexpr int buttonHeight = 23;
constexpr int buttonGap = 6;
constexpr int widestText = 480;

const char* captionOf(MessageAnswer answer) {
    switch (answer) {
    case MessageAnswer::Ok:
        return "OK";
    case MessageAnswer::Cancel:
        return "Cancel";
    case MessageAnswer::Abort:
        return "&Abort";
    case MessageAnswer::Retry:
        return "&Retry";
    case MessageAnswer::Ignore:
        return "&Ignore";
    case MessageAnswer::Yes:
        return "&Yes";
    case MessageAnswer::No:
        return "&No";
    }
    return "?";
}

// (Xlib, which the toolkit brings in, defines None as a macro: the plain case is the default.)
std::optional<IconKind> iconOf(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Critical:
        return IconKind::Critical;
    case MessageIcon::Question:
        return IconKind::Question;
    case MessageIcon::Exclamation:
        return IconKind::Exclamation;
    case MessageIcon::Information:
        return IconKind::Information;
    default:
        return std::nullopt;
    }
}

// What the close box answers, if anything.
std::optional<MessageAnswer> closeAnswer(std::span<const MessageAnswer> buttons) {
    if (std::find(buttons.begin(), buttons.end(), MessageAnswer::Cancel) != buttons.end()) {
        return MessageAnswer::Cancel;
    }
    if (buttons.size() == 1 && buttons.front() == MessageAnswer::Ok) {
        return MessageAnswer::Ok;
    }
    return std::nullopt;
}

struct BoxState {
    std::optional<MessageAnswer> answer;
    std::optional<MessageAnswer> onClose;
};

struct ButtonChoice {
    BoxState* state;
    MessageAnswer answer;
};

void onButton(Fl_Widget*, void* choice) {
    auto* c = static_cast<ButtonChoice*>(choice);
    c->state->answer = c->answer;
}

void onClose(Fl_Widget*, void* state) {
    auto* s = static_cast<BoxState*>(state);
    if (s->onClose) {
        s->answer = s->onClose;
    }
}

} // namespace

MessageAnswer runMessageBox(const MessageBoxRequest& request) {
    const std::span<const MessageAnswer> answers = buttonsOf(request.buttons);
    const MessageAnswer preferred = defaultAnswer(request);
    const std::optional<IconKind> icon = iconOf(request.icon);
    const std::string text = withLineFeeds(qz::toUtf8(request.text));
    const std::string title = qz::toUtf8(request.title);

    fl_font(uiFont, uiFontSize);
    int textW = std::min(widestText, Fl::w() - 4 * margin), textH = 0;
    fl_measure(text.c_str(), textW, textH, 0);
    textH = std::max(textH, fl_height());
    const int textX = margin + (icon ? iconSize + margin : 0);
    const int textY = margin + (icon && textH < iconSize ? (iconSize - textH) / 2 : 0);
    const int contentBottom = std::max(icon ? margin + iconSize : 0, textY + textH);
    const int n = static_cast<int>(answers.size());
    const int rowW = n * buttonWidth + (n - 1) * buttonGap;
    const int titleW = textWidth(title, uiFontSize) + 4 * margin; // the title bar shows it whole
    const int width = std::max({textX + textW + margin, rowW + 2 * margin, titleW, 120});
    const int buttonsY = contentBottom + 2 * margin;
    const int height = buttonsY + buttonHeight + margin;

    Raster raster;
    std::unique_ptr<Fl_RGB_Image> image;
    if (icon) {
        raster = drawIcon(*icon, iconSize);
        image = std::make_unique<Fl_RGB_Image>(raster.rgba.data(), iconSize, iconSize, 4);
    }
    BoxState state{std::nullopt, closeAnswer(answers)};
    std::vector<ButtonChoice> choices;
    choices.reserve(answers.size());
    Fl_Double_Window window(width, height);
    window.copy_label(title.c_str());
    window.xclass("qzhost");
    window.size_range(width, height, width, height);
    window.position((Fl::w() - width) / 2, (Fl::h() - height) / 2);
    window.callback(onClose, &state);

    if (image) {
        auto* picture = new Fl_Box(margin, margin, iconSize, iconSize);
        picture->image(image.get());
    }
    new TextBlock(textX, textY, textW, textH, text, uiFontSize);
    PushButton* focus = nullptr;
    int x = (width - rowW) / 2;
    for (const MessageAnswer answer : answers) {
        auto* button = new PushButton(x, buttonsY, buttonWidth, buttonHeight, captionOf(answer), uiFontSize);
        choices.push_back({&state, answer});
        button->callback(onButton, &choices.back());
        if (answer == preferred) {
            focus = button;
        }
        x += buttonWidth + buttonGap;
    }
    window.end();
    window.set_modal();
    window.show();
    if (focus != nullptr) {
        focus->take_focus();
    }
    while (!state.answer && window.shown()) {
        Fl::wait();
    }
    window.hide();
    Fl::flush();
    return state.answer.value_or(preferred);
}

} // namespace qz::host::desktop
