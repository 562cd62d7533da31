/*
 * Builds a fixed-size FLTK window from a form description and reports what the user does in it to
 * a Listener. The constructor places the controls and creates one widget for each, recording the
 * pairs in controls_. setTexts uses those pairs to find the widget for a name, and onButton to
 * find the name for a widget. FLTK calls the static callbacks with the view as user data, so the
 * view must stay at one address while its window exists.
 */
#include "desktop/FormView.h"

#include "desktop/Icons.h"
#include "desktop/Layout.h"
#include "desktop/UiFont.h"
#include "desktop/Widgets.h"
#include "desktop/WindowHints.h"
#include "qzcom/Text.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/x.H>

namespace qz::host::desktop {

namespace {

// The warning icon in its two sizes, made once: the rasters stay for the process.
const Fl_RGB_Image** warningIcons() {
    static const Raster big = drawIcon(IconKind::Warning, 32);
    static const Raster small = drawIcon(IconKind::Warning, 16);
    // An Fl_RGB_Image refers to the pixels it is given without copying them, which is why the
    // rasters are static too.
    static const Fl_RGB_Image images[] = {{big.rgba.data(), 32, 32, 4}, {small.rgba.data(), 16, 16, 4}};
    static const Fl_RGB_Image* icons[] = {&images[0], &images[1]};
    return icons;
}

} // namespace

FormView::FormView(FormDescription form, Listener& listener)
    : form_(std::move(form))
    , listener_(listener) {
    const std::vector<PlacedControl> placed = placeControls(form_);
    // One size is chosen for the whole form, so that its controls match.
    fontSize_ = fittingFontSize(placed, uiFontSize, smallestFontSize, textWidth, lineHeight);
    const int width = pixels(form_.width), height = pixels(form_.height);
    window_ = std::make_unique<Fl_Double_Window>(width, height);
    window_->copy_label(qz::toUtf8(form_.caption).c_str());
    window_->xclass("qzhost");
    // Equal minimum and maximum sizes keep the user from resizing the window.
    window_->size_range(width, height, width, height);
    // Centred on the screen: a form 400 pixels wide on a screen of 1920 starts at x = 760.
    window_->position((Fl::w() - width) / 2, (Fl::h() - height) / 2);
    if (form_.icon == FormIcon::Warning) {
        window_->icons(warningIcons(), 2); // the toolkit copies them
    }
    window_->callback(onClose, this);

    // Widgets created between begin and end become children of the window, which deletes them; the
    // pointers in controls_ own nothing.
    window_->begin();
    for (const PlacedControl& p : placed) {
        const ControlDescription& c = *p.control;
        const std::string caption = qz::toUtf8(c.caption);
        Fl_Widget* widget = nullptr;
        switch (c.kind) {
        case ControlKind::Frame:
            widget = new FrameBox(p.rect.x, p.rect.y, p.rect.w, p.rect.h, caption, fontSize_);
            break;
        case ControlKind::Label:
            widget = new TextBlock(p.rect.x, p.rect.y, p.rect.w, p.rect.h, caption, fontSize_);
            break;
        case ControlKind::CommandButton: {
            auto* button = new PushButton(p.rect.x, p.rect.y, p.rect.w, p.rect.h, caption, fontSize_);
            button->callback(onButton, this);
            widget = button;
            break;
        }
        case ControlKind::TextBox:
            // A multi-line box reports text copied from it to the listener; a single-line one is a
            // plain read-only field.
            if (c.multiLine) {
                widget = new MessageText(p.rect.x, p.rect.y, p.rect.w, p.rect.h, fontSize_,
                                         [this](const std::string& text) { listener_.copied(text); });
            } else {
                auto* output = new Fl_Output(p.rect.x, p.rect.y, p.rect.w, p.rect.h);
                output->textfont(uiFont);
                output->textsize(fontSize_);
                widget = output;
            }
            break;
        }
        // The description is kept by address, not copied, so it has to outlive this entry.
        controls_.push_back({&c, widget});
    }
    window_->end();
    window_->set_modal();
}

FormView::~FormView() = default;

void FormView::setTexts(const ControlTexts& texts) {
    for (const Control& c : controls_) {
        const auto text = texts.find(c.description->name);
        // Only text boxes change after construction. A box whose name is not in texts keeps what
        // it shows.
        if (c.description->kind != ControlKind::TextBox || text == texts.end()) {
            continue;
        }
        const std::string utf8 = qz::toUtf8(text->second);
        if (c.description->multiLine) {
            static_cast<MessageText*>(c.widget)->setText(utf8);
        } else {
            // Fl_Output copies the string, so the temporary may go at the end of the statement.
            static_cast<Fl_Output*>(c.widget)->value(withLineFeeds(utf8).c_str());
        }
    }
}

void FormView::onButton(Fl_Widget* widget, void* view) {
    auto* self = static_cast<FormView*>(view);
    for (const Control& c : self->controls_) {
        if (c.widget == widget) {
            // The listener gets the control's name, not its caption, and the loop ends at once, so
            // controls_ is not read again after the call.
            self->listener_.clicked(c.description->name);
            return;
        }
    }
}

// The close box; Escape, which the toolkit sends here too, does not close a form.
void FormView::onClose(Fl_Widget*, void* view) {
    // The event is checked as well as the key, so a close request that is not a shortcut still
    // gets through.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
        return;
    }
    static_cast<FormView*>(view)->listener_.closeAsked();
}

void FormView::show(unsigned long owner) {
    showAsDialog(*window_, {owner, true});
    // The first command button in placement order gets the keyboard focus; a form without buttons
    // keeps the toolkit's choice.
    for (const Control& c : controls_) {
        if (c.description->kind == ControlKind::CommandButton) {
            c.widget->take_focus();
            break;
        }
    }
}

bool FormView::shown() const {
    return window_->shown() != 0;
}

unsigned long FormView::xid() const {
    // There is an X window only while the form is shown; 0 stands for none.
    return window_->shown() ? fl_xid(window_.get()) : 0;
}

} // namespace qz::host::desktop
