#include "FrmShowError.h"

#include "qzhost/Services.h"

namespace lumvek {

namespace host = qz::host;

namespace {

constexpr std::u16string_view messageBox = u"Text1";
constexpr std::u16string_view saveButton = u"CmdSalva";
constexpr std::u16string_view cancelButton = u"CmdAnnulla";

host::FormDescription makeDescription() {
    using host::ControlKind;
    host::FormDescription form;
    form.name = u"FrmShowError";
    form.caption = u"Errore";
    form.width = 6525;
    form.height = 3660;
    form.icon = host::FormIcon::Warning;
    form.controls = {
        {ControlKind::Frame, u"Frame1", u"Messaggio di errore", 120, 120, 6255, 2895, u"", false},
        {ControlKind::TextBox, std::u16string(messageBox), u"", 120, 240, 6015, 2535, u"Frame1", true},
        {ControlKind::CommandButton, std::u16string(saveButton), u"Salva su Clipboard", 120, 3120, 1575, 375,
         u"", false},
        {ControlKind::CommandButton, std::u16string(cancelButton), u"Annulla", 1680, 3120, 1575, 375, u"",
         false},
    };
    return form;
}

} // namespace

const host::FormDescription& FrmShowError::description() {
    static const host::FormDescription form = makeDescription();
    return form;
}

bool FrmShowError::setMsgError(const std::u16string& msg) {
    message_ = msg;
    return false;
}

void FrmShowError::showModal() {
    host::services().windows().showModal(description(), *this);
}

// The clipboard is left alone here: the user's clipboard changes only on CmdSalva.
void FrmShowError::load(host::FormWindow& window) {
    window.setText(messageBox, message_);
}

void FrmShowError::click(host::FormWindow& window, std::u16string_view control) {
    if (control == saveButton) {
        host::services().clipboard().setText(message_);
        window.unload();
    } else if (control == cancelButton) {
        const host::MessageAnswer answer = host::services().messageBoxes().show(
            {u"Desideri ignorare l'errore ?", u"Ignora Evento", host::MessageIcon::Critical,
             host::MessageButtons::YesNo, 0});
        if (answer == host::MessageAnswer::Yes)
            window.unload();
    }
}

} // namespace lumvek
