#pragma once
// A described form as a real window of the window helper: its controls placed from the
// description, the user's actions passed on to a listener (the form's behaviour lives in
// the host), the texts that the host's event handlers set shown in its text boxes.

#include "desktop/WindowProtocol.h"

#include <memory>
#include <string>
#include <vector>

class Fl_Double_Window;
class Fl_Widget;

namespace qz::host::desktop {

class FormView {
public:
    class Listener {
    public:
        virtual void clicked(const std::u16string& control) = 0;
        virtual void closeAsked() = 0;                    // the close box
        virtual void copied(const std::string& utf8) = 0; // Ctrl+C in a text box
    protected:
        ~Listener() = default;
    };

    // A container that is not a frame of the form is a qz::RuntimeError (438).
    FormView(FormDescription form, Listener& listener);
    ~FormView();
    FormView(const FormView&) = delete;
    FormView& operator=(const FormView&) = delete;

    void setTexts(const ControlTexts& texts);
    // Shows the window modal, as a dialog of `owner` (an X window; 0: none known), the first
    // command button with the focus.
    void show(unsigned long owner);
    bool shown() const;
    unsigned long xid() const;
    int fontSize() const { return fontSize_; }

private:
    struct Control {
        const ControlDescription* description;
        Fl_Widget* widget;
    };

    static void onButton(Fl_Widget* widget, void* view);
    static void onClose(Fl_Widget* widget, void* view);

    FormDescription form_;
    Listener& listener_;
    int fontSize_ = 0;
    std::unique_ptr<Fl_Double_Window> window_;
    std::vector<Control> controls_;
};

} // namespace qz::host::desktop
