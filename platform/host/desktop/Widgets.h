#pragma once
// The few widgets the desktop windows need beyond the toolkit's own.

#include "desktop/LineEnds.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Text_Display.H>
#include <functional>
#include <string>

namespace qz::host::desktop {

// A command button that Return presses while it has the focus, as on the platform the
// windows come from (the toolkit's buttons take only the space bar). The focused button
// wears a dark rim: it is the one that Return presses.
class PushButton final : public Fl_Button {
public:
    PushButton(int x, int y, int w, int h, const std::string& caption, int fontSize);
    int handle(int event) override;

protected:
    void draw() override;

private:
    std::string caption_;
};

// A frame: an etched rectangle with its caption on the top edge. It draws no background,
// so the controls placed over it stay as they are when it redraws.
class FrameBox final : public Fl_Box {
public:
    FrameBox(int x, int y, int w, int h, std::string caption, int fontSize);

protected:
    void draw() override;

private:
    std::string caption_;
    int fontSize_;
};

// Text of several lines, wrapped at the widget's width; "@" and "&" are plain characters.
class TextBlock final : public Fl_Widget {
public:
    TextBlock(int x, int y, int w, int h, std::string text, int fontSize);

protected:
    void draw() override;

private:
    std::string text_;
    int fontSize_;
};

// A read-only multi-line text with a vertical scroll bar. Ctrl+C copies the selection
// through `copy`, so that the copy outlives the window like every copy of this backend.
// With the focus it wears a dotted rim inside its border.
class MessageText final : public Fl_Text_Display {
public:
    MessageText(int x, int y, int w, int h, int fontSize, std::function<void(const std::string&)> copy);
    ~MessageText() override;
    void setText(const std::string& utf8);
    int handle(int event) override;

protected:
    void draw() override;

private:
    Fl_Text_Buffer* text_;
    std::function<void(const std::string&)> copy_;
};

} // namespace qz::host::desktop
