#include "desktop/FormView.h"

#include "desktop/Icons.h"
#include "desktop/Layout.h"
#include "desktop/UiFont.h"
#include "desktop/Widgets.h"
#include "qzcom/Text.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_RGB_Image.H>

namespace qz::host::desktop {

namespace {

// The warning icon in its two sizes, made once: the rasters stay for the process.
const Fl_RGB_Image** warningIcons() {
    static const Raster big = drawIcon(IconKind::Warning, 32);
    static const Raster small = drawIcon(IconKind::Warning, 16);
    static const Fl_RGB_Image images[] = {{big.rgba.data(), 32, 32, 4}, {small.rgba.data(), 16, 16, 4}};
    static const Fl_RGB_Image* icons[] = {&images[0], &images[1]};
    return icons;
}

} // namespace

FormView::FormView(const FormDescription& form, FormSession& session,
                   std::function<void(const std::string&)> copy)
    : session_(session) {
    const std::vector<PlacedControl> placed = placeControls(form);
    fontSize_ = fittingFontSize(placed, uiFontSize, smallestFontSize, textWidth, lineHeight);
    const int width = pixels(form.width), height = pixels(form.height);
    window_ = std::make_unique<Fl_Double_Window>(width, height);
    window_->copy_label(qz::toUtf8(form.caption).c_str());
    window_->xclass("qzhost");
    window_->size_range(width, height, width, height);
    window_->position((Fl::w() - width) / 2, (Fl::h() - height) / 2);
    if (form.icon == FormIcon::Warning) {
        window_->icons(warningIcons(), 2); // the toolkit copies them
    }
    window_->callback(onClose, this);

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
            if (c.multiLine) {
                widget = new MessageText(p.rect.x, p.rect.y, p.rect.w, p.rect.h, fontSize_, copy);
            } else {
                auto* output = new Fl_Output(p.rect.x, p.rect.y, p.rect.w, p.rect.h);
                output->textfont(uiFont);
                output->textsize(fontSize_);
                widget = output;
            }
            break;
        }
        controls_.push_back({&c, widget});
    }
    window_->end();
    window_->set_modal();
    showTexts();
}

FormView::~FormView() = default;

// The texts that the event handlers set live in the session; the widgets show them.
void FormView::showTexts() {
    for (const Control& c : controls_) {
        if (c.description->kind != ControlKind::TextBox) {
            continue;
        }
        const std::string text = qz::toUtf8(session_.text(c.description->name));
        if (c.description->multiLine) {
            static_cast<MessageText*>(c.widget)->setText(text);
        } else {
            static_cast<Fl_Output*>(c.widget)->value(withLineFeeds(text).c_str());
        }
    }
}

template <typename Action>
void FormView::dispatch(Action action) {
    try {
        action();
        if (session_.isOpen()) {
            showTexts();
        }
    } catch (...) {
        failure_ = std::current_exception();
    }
}

void FormView::onButton(Fl_Widget* widget, void* view) {
    auto* self = static_cast<FormView*>(view);
    for (const Control& c : self->controls_) {
        if (c.widget == widget) {
            self->dispatch([self, &c] { self->session_.click(c.description->name); });
            return;
        }
    }
}

// The close box; Escape, which the toolkit sends here too, does not close a form.
void FormView::onClose(Fl_Widget*, void* view) {
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
        return;
    }
    auto* self = static_cast<FormView*>(view);
    self->dispatch([self] { self->session_.close(); });
}

void FormView::runModal() {
    window_->show();
    for (const Control& c : controls_) {
        if (c.description->kind == ControlKind::CommandButton) {
            c.widget->take_focus();
            break;
        }
    }
    while (session_.isOpen() && !failure_ && window_->shown()) {
        Fl::wait();
    }
    window_->hide();
    Fl::flush();
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

} // namespace qz::host::desktop
