#pragma once
// A described form as a real window: its controls placed from the description, its events
// passed to the form session, shown modal on the calling thread.

#include "../src/FormSession.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Fl_Double_Window;
class Fl_Widget;

namespace qz::host::desktop {

class FormView {
public:
    // `copy` puts a text on the desktop's clipboard (Ctrl+C in a text box).
    FormView(const FormDescription& form, FormSession& session, std::function<void(const std::string&)> copy);
    ~FormView();
    FormView(const FormView&) = delete;
    FormView& operator=(const FormView&) = delete;

    // Shows the window and serves its events until the session is closed; an exception out
    // of an event handler ends the display and is raised again here.
    void runModal();

    int fontSize() const { return fontSize_; }

private:
    struct Control {
        const ControlDescription* description;
        Fl_Widget* widget;
    };

    static void onButton(Fl_Widget* widget, void* view);
    static void onClose(Fl_Widget* widget, void* view);
    template <typename Action>
    void dispatch(Action action);
    void showTexts();

    FormSession& session_;
    int fontSize_ = 0;
    std::unique_ptr<Fl_Double_Window> window_;
    std::vector<Control> controls_;
    std::exception_ptr failure_;
};

} // namespace qz::host::desktop
