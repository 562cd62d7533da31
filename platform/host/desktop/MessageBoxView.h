#pragma once
// A message box as a real window of the window helper: the title, the icon, the text of
// several lines and the buttons of its set, in the user's language. It stays inside the
// screen's work area: long words wrap, the width has a limit, and a text too tall for the
// screen scrolls above buttons that stay in sight.

#include "qzhost/MessageBoxes.h"

#include <memory>
#include <optional>
#include <vector>

class Fl_Double_Window;
class Fl_RGB_Image;
class Fl_Widget;

namespace qz::host::desktop {

struct Raster;

class MessageBoxView {
public:
    explicit MessageBoxView(const MessageBoxRequest& request);
    ~MessageBoxView();
    MessageBoxView(const MessageBoxView&) = delete;
    MessageBoxView& operator=(const MessageBoxView&) = delete;

    // Shows the box modal, as a dialog of `owner` (an X window; 0: none known), its default
    // button with the focus.
    void show(unsigned long owner);
    // The button pressed, once one is. Return presses the focused button, which is the
    // default one when the box appears. The close box and Escape answer Cancel where the
    // set has one and OK where OK is the only button; a box of other buttons waits for one
    // of them, as on the platform.
    std::optional<MessageAnswer> answer() const { return answer_; }
    MessageAnswer defaultAnswer() const { return preferred_; }
    bool shown() const;

private:
    struct Choice {
        MessageBoxView* view;
        MessageAnswer answer;
    };
    static void onButton(Fl_Widget*, void* choice);
    static void onClose(Fl_Widget*, void* view);

    MessageAnswer preferred_;
    std::optional<MessageAnswer> onClose_;
    std::optional<MessageAnswer> answer_;
    std::unique_ptr<Raster> raster_;
    std::unique_ptr<Fl_RGB_Image> image_;
    std::vector<Choice> choices_;
    std::unique_ptr<Fl_Double_Window> window_;
    Fl_Widget* focus_ = nullptr;
};

} // namespace qz::host::desktop
