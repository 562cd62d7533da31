/*
 * Lays out a message box and reports which button was pressed. The constructor does all the work
 * in order: it measures the text, derives the window's size from it, switches to a scrolling
 * layout if that is too tall, then creates the widgets. The callbacks only store an answer in the
 * view and do not close the window, so the caller has to watch answer(). They hold the view's
 * address, which must therefore stay the same while the window exists.
 */
#include "desktop/MessageBoxView.h"

#include "desktop/ButtonCaptions.h"
#include "desktop/Icons.h"
#include "desktop/TextWrap.h"
#include "desktop/UiFont.h"
#include "desktop/Widgets.h"
#include "desktop/WindowHints.h"
#include "qzcom/Text.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Scroll.H>
#include <FL/fl_draw.H>
#include <algorithm>
#include <span>

namespace qz::host::desktop {

namespace {

// Sizes in pixels, used for the layout arithmetic in the constructor.
constexpr int margin = 12;
constexpr int iconSize = 32;
constexpr int buttonWidth = 75;
constexpr int buttonHeight = 23;
constexpr int buttonGap = 6;
constexpr int widestText = 480;
// Room left in the work area for the window manager's title bar and borders.
constexpr int frameRoom = 40;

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

struct WorkArea {
    int x = 0, y = 0, w = 0, h = 0;
};

// The work area of the screen under the mouse: the screen less the desktop's panels.
WorkArea workArea() {
    WorkArea area;
    Fl::screen_work_area(area.x, area.y, area.w, area.h);
    return area;
}

} // namespace

MessageBoxView::MessageBoxView(const MessageBoxRequest& request)
    : preferred_(qz::host::defaultAnswer(request)) {
    const std::span<const MessageAnswer> answers = buttonsOf(request.buttons);
    onClose_ = closeAnswer(answers);
    const std::optional<IconKind> icon = iconOf(request.icon);
    const std::string title = qz::toUtf8(request.title);
    const CaptionLanguage language = captionLanguage();
    const WorkArea area = workArea();

    // Sets the current font that fl_width, fl_measure and fl_height use below, so it must come
    // before them.
    fl_font(uiFont, uiFontSize);
    const int textX = margin + (icon ? iconSize + margin : 0);
    // Room for the text even beside a scroll bar.
    const int room = std::max(iconSize, area.w - textX - margin - Fl::scrollbar_size());
    // The narrowest of the three limits wins; this is the width at which the text wraps.
    int textW = std::min({widestText, Fl::w() - 4 * margin, room}), textH = 0;
    const std::string text =
        breakLongWords(withLineFeeds(qz::toUtf8(request.text)), textW, [](std::string_view piece) {
            // Adding 0.999 before the cut to int rounds up, so 10.2 counts as 11 and a piece is
            // not taken for narrower than it is.
            return static_cast<int>(fl_width(piece.data(), static_cast<int>(piece.size())) + 0.999);
        });
    // textW goes in as the wrapping width and comes back as the width really used, so a short text
    // makes a narrow box. The final 0 turns off symbols, so an @ is measured as plain text.
    fl_measure(text.c_str(), textW, textH, 0);
    // An empty text still takes the height of one line.
    textH = std::max(textH, fl_height());
    // Centres a short text beside the icon: with a height of 16 it starts at 12 + (32 - 16) / 2 =
    // 20.
    int textY = margin + (icon && textH < iconSize ? (iconSize - textH) / 2 : 0);
    const int contentBottom = std::max(icon ? margin + iconSize : 0, textY + textH);
    const int n = static_cast<int>(answers.size());
    // Three buttons take 3 * 75 + 2 * 6 = 237 pixels.
    const int rowW = n * buttonWidth + (n - 1) * buttonGap;
    const int titleW = textWidth(title, uiFontSize) + 4 * margin; // the title bar shows it whole
    int width = std::max({textX + textW + margin, rowW + 2 * margin, titleW, 120});
    int buttonsY = contentBottom + 2 * margin;
    int height = buttonsY + buttonHeight + margin;
    // A text too tall for the screen scrolls; the buttons stay below it, in sight.
    const int tallest = std::max(area.h - frameRoom, 4 * margin + 2 * buttonHeight);
    int visibleTextH = textH;
    const bool scrolls = height > tallest;
    // The layout is now worked out from the bottom up. In a work area 768 high the height is 728,
    // the buttons start at 693, and 693 - 24 - 12 = 657 pixels are left for the text.
    if (scrolls) {
        height = tallest;
        buttonsY = height - margin - buttonHeight;
        textY = margin;
        visibleTextH = buttonsY - 2 * margin - textY;
        width = std::max(width, textX + textW + Fl::scrollbar_size() + margin);
    }
    // Applied last, so even a long title cannot make the box wider than the work area.
    width = std::min(width, area.w);

    if (icon) {
        raster_ = std::make_unique<Raster>(drawIcon(*icon, iconSize));
        // The image uses the raster's pixels without copying them. raster_ is declared before
        // image_, and image_ before window_, so that each is destroyed after its user.
        image_ = std::make_unique<Fl_RGB_Image>(raster_->rgba.data(), iconSize, iconSize, 4);
    }
    // The buttons keep pointers to elements of choices_, so it must not reallocate while they are
    // added.
    choices_.reserve(answers.size());
    // A new window becomes the current group: widgets created until end() become its children and
    // are deleted with it.
    window_ = std::make_unique<Fl_Double_Window>(width, height);
    window_->copy_label(title.c_str());
    window_->xclass("qzhost");
    // Equal minimum and maximum sizes keep the user from resizing the box.
    window_->size_range(width, height, width, height);
    window_->position(area.x + (area.w - width) / 2, area.y + (area.h - height) / 2);
    window_->callback(onClose, this);

    if (image_) {
        auto* picture = new Fl_Box(margin, margin, iconSize, iconSize);
        picture->image(image_.get());
    }
    if (scrolls) {
        auto* scroll = new Fl_Scroll(textX, textY, textW + Fl::scrollbar_size(), visibleTextH);
        scroll->type(Fl_Scroll::VERTICAL_ALWAYS);
        new TextBlock(textX, textY, textW, textH, text, uiFontSize);
        // Makes the window the current group again, so the buttons do not land inside the
        // scrolling area.
        scroll->end();
    } else {
        new TextBlock(textX, textY, textW, textH, text, uiFontSize);
    }
    int x = (width - rowW) / 2;
    for (const MessageAnswer answer : answers) {
        auto* button = new PushButton(x, buttonsY, buttonWidth, buttonHeight, buttonCaption(answer, language),
                                      uiFontSize);
        choices_.push_back({this, answer});
        button->callback(onButton, &choices_.back());
        if (answer == preferred_) {
            focus_ = button;
        }
        x += buttonWidth + buttonGap;
    }
    window_->end();
    window_->set_modal();
}

// Defined here because the header only declares Raster and the toolkit classes, and unique_ptr
// needs the complete types to delete them.
MessageBoxView::~MessageBoxView() = default;

void MessageBoxView::onButton(Fl_Widget*, void* choice) {
    auto* c = static_cast<Choice*>(choice);
    c->view->answer_ = c->answer;
}

void MessageBoxView::onClose(Fl_Widget*, void* view) {
    auto* self = static_cast<MessageBoxView*>(view);
    // Without an answer for closing, the box stays open and waits for a button.
    if (self->onClose_) {
        self->answer_ = self->onClose_;
    }
}

void MessageBoxView::show(unsigned long owner) {
    // The second value tells whether closing the box gives an answer.
    showAsDialog(*window_, {owner, onClose_.has_value()});
    if (focus_ != nullptr) {
        focus_->take_focus();
    }
}

bool MessageBoxView::shown() const {
    return window_->shown() != 0;
}

} // namespace qz::host::desktop
