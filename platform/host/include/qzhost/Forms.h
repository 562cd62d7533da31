#pragma once
// The modal window host: a form is described as data (caption, size, controls, in twips)
// and handles its events; the host shows it modal and returns once it is unloaded.

#include <string>
#include <string_view>
#include <vector>

namespace qz::host {

using Twips = int; // 1/1440 inch; 15 twips make one pixel at 96 dots per inch

enum class ControlKind { Label, TextBox, CommandButton, Frame };

struct ControlDescription {
    ControlKind kind = ControlKind::Label;
    std::u16string name;    // "CmdSalva"
    std::u16string caption; // the caption; for a text box its initial text
    Twips left = 0;
    Twips top = 0;
    Twips width = 0;
    Twips height = 0;
    std::u16string container; // the frame it sits in, its position then relative to it; empty: the form
    bool multiLine = false;   // a text box that shows lines separated by CR LF
};

enum class FormIcon { None, Warning }; // Warning: a red triangle with a white exclamation mark

struct FormDescription {
    std::u16string name;    // "FrmShowError"
    std::u16string caption; // title bar
    Twips width = 0;        // client area
    Twips height = 0;
    FormIcon icon = FormIcon::None;
    std::vector<ControlDescription> controls;
};

// Why a form is being unloaded.
enum class UnloadReason {
    Code,      // the form's own code asked for it (FormWindow::unload)
    UserClose, // the user closed the window from its title bar
};

// The shown form, as its event handlers see it.
class FormWindow {
public:
    // Unknown control names are a qz::RuntimeError (438).
    virtual void setText(std::u16string_view control, std::u16string_view text) = 0;
    virtual std::u16string text(std::u16string_view control) const = 0;
    // Asks to unload the form once the running event handler returns.
    virtual void unload() = 0;

protected:
    ~FormWindow() = default;
};

class FormEvents {
public:
    virtual ~FormEvents() = default;
    virtual void load(FormWindow&) {}
    virtual void click(FormWindow&, std::u16string_view /*control*/) {}
    // Returning false keeps the form open (the platform's Cancel of QueryUnload).
    virtual bool queryUnload(FormWindow&, UnloadReason) { return true; }
    virtual void unload(FormWindow&) {}
};

enum class FormOutcome {
    Unloaded, // by the form's own code
    Closed,   // by the user (or, headless, by the host taking the cancel path)
};

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Loads the form (load event), shows it modal and returns after its unload event. An
    // exception out of an event handler ends the display and reaches the caller.
    virtual FormOutcome showModal(const FormDescription& form, FormEvents& events) = 0;
};

const char* controlKindName(ControlKind kind); // "text box", ...

} // namespace qz::host
