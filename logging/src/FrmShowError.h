#pragma once
// FrmShowError: the library's one window. It shows a message and lets the user copy it to
// the clipboard (CmdSalva) or dismiss it after a confirmation (CmdAnnulla). The host's modal
// window draws it; this class is its behaviour.

#include "qzhost/Forms.h"

#include <string>

namespace lumvek {

class FrmShowError final : public qz::host::FormEvents {
public:
    static const qz::host::FormDescription& description();

    // Stores msg as the form's message, shown in Text1; always returns false.
    bool setMsgError(const std::u16string& msg);
    // Shows the form modal; returns once it is unloaded or closed.
    void showModal();

    void load(qz::host::FormWindow& window) override;
    void click(qz::host::FormWindow& window, std::u16string_view control) override;

private:
    std::u16string message_;
};

} // namespace lumvek
