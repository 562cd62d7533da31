/*
 * Fits toolkit widgets to the look and keys of the desktop windows. The handle() methods treat a
 * few keys themselves and pass the rest to the base class. The widgets that paint their own text
 * select uiFont first, because the toolkit's measuring and drawing calls work with whatever font
 * is current.
 */
#include "desktop/Widgets.h"

#include "desktop/UiFont.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <cstdlib>

namespace qz::host::desktop {

PushButton::PushButton(int x, int y, int w, int h, const std::string& caption, int fontSize)
    : Fl_Button(x, y, w, h)
    , caption_(labelText(caption)) {
    // label() keeps the pointer and copies nothing, so the string has to live in caption_ as long
    // as the button does.
    label(caption_.c_str()); // "&" marks the access key, as on the platform
    labelfont(uiFont);
    labelsize(fontSize);
}

int PushButton::handle(int event) {
    if (event == FL_KEYBOARD && Fl::focus() == this &&
        (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
        do_callback();
        return 1;
    }
    return Fl_Button::handle(event);
}

void PushButton::draw() {
    Fl_Button::draw();
    if (Fl::focus() == this) {
        fl_color(FL_BLACK);
        fl_rect(x(), y(), w(), h());
    }
}

FrameBox::FrameBox(int x, int y, int w, int h, std::string caption, int fontSize)
    : Fl_Box(x, y, w, h)
    , caption_(std::move(caption))
    , fontSize_(fontSize) {
    box(FL_NO_BOX);
}

void FrameBox::draw() {
    fl_font(uiFont, fontSize_);
    // The frame starts half a line down, so that the caption straddles its top edge. With a line
    // of 14 pixels and y() at 100 it starts at 107 and is 7 shorter, which leaves the bottom edge
    // in place.
    const int lineY = y() + fl_height() / 2;
    draw_box(FL_ENGRAVED_FRAME, x(), lineY, w(), h() - (lineY - y()), color());
    if (!caption_.empty()) {
        const int textLeft = x() + 8;
        fl_color(color());
        // Clears the stretch of the edge behind the caption, 2 pixels wider on either side.
        fl_rectf(textLeft - 2, y(), textWidth(caption_, fontSize_) + 4, fl_height());
        fl_color(labelcolor());
        fl_draw(caption_.c_str(), textLeft, y() + fl_height() - fl_descent());
    }
}

TextBlock::TextBlock(int x, int y, int w, int h, std::string text, int fontSize)
    : Fl_Widget(x, y, w, h)
    , text_(std::move(text))
    , fontSize_(fontSize) {
    box(FL_NO_BOX);
}

void TextBlock::draw() {
    fl_font(uiFont, fontSize_);
    fl_color(FL_FOREGROUND_COLOR);
    fl_draw(text_.c_str(), x(), y(), w(), h(), FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP, nullptr,
            0);
}

MessageText::MessageText(int x, int y, int w, int h, int fontSize,
                         std::function<void(const std::string&)> copy)
    : Fl_Text_Display(x, y, w, h)
    , text_(new Fl_Text_Buffer)
    , copy_(std::move(copy)) {
    buffer(text_);
    textfont(uiFont);
    textsize(fontSize);
    box(FL_DOWN_BOX);
    color(FL_BACKGROUND2_COLOR);
    wrap_mode(WRAP_AT_BOUNDS, 0);
    scrollbar_align(FL_ALIGN_RIGHT);
}

MessageText::~MessageText() {
    // The base destructor runs after this one and would still reach for the buffer, so it is
    // detached before it is deleted.
    buffer(nullptr);
    delete text_;
}

void MessageText::setText(const std::string& utf8) {
    text_->text(withLineFeeds(utf8).c_str());
}

int MessageText::handle(int event) {
    const bool copyKey = event == FL_KEYBOARD && (Fl::event_state() & FL_CTRL) != 0 &&
                         (Fl::event_key() == 'c' || Fl::event_key() == FL_Insert);
    if (copyKey) {
        // The key counts as handled even with nothing selected, so the base class's own copy does
        // not run.
        if (text_->selected() != 0 && copy_) {
            char* selection = text_->selection_text();
            const std::string copied = selection;
            std::free(selection);
            copy_(copied);
        }
        return 1;
    }
    const int handled = Fl_Text_Display::handle(event);
    if (event == FL_FOCUS || event == FL_UNFOCUS) {
        // The rim is painted in draw(), so a change of focus has to ask for a new drawing.
        redraw();
    }
    return handled;
}

void MessageText::draw() {
    Fl_Text_Display::draw();
    if (Fl::focus() == this) {
        draw_focus(box(), x(), y(), w(), h());
    }
}

} // namespace qz::host::desktop
