/*
 * Gives the form tests a fixed form and an event handler that records its calls. NotingEvents adds
 * one string to noted per event, in order, so a test can compare the whole sequence at once. Tests
 * steer it through message, allowUnload and onClick before the form is shown. Its load() writes to
 * Text1, so the form shown must have a control of that name.
 */
#pragma once
// A form like the error form of the logging library, and event handlers that note what
// happened to them.

#include "qzhost/Forms.h"

#include <functional>
#include <string>
#include <vector>

inline qz::host::FormDescription errorLikeForm() {
    using qz::host::ControlKind;
    qz::host::FormDescription form{u"FrmShowError", u"Errore", 6525, 3660, qz::host::FormIcon::Warning, {}};
    form.controls = {
        {ControlKind::Frame, u"Frame1", u"Messaggio di errore", 120, 120, 6255, 2895, u"", false},
        {ControlKind::TextBox, u"Text1", u"", 120, 240, 6015, 2535, u"Frame1", true},
        {ControlKind::CommandButton, u"CmdSalva", u"Salva su Clipboard", 120, 3120, 1575, 375, u"", false},
        {ControlKind::CommandButton, u"CmdAnnulla", u"Annulla", 1680, 3120, 1575, 375, u"", false},
    };
    return form;
}

class NotingEvents : public qz::host::FormEvents {
public:
    void load(qz::host::FormWindow& window) override {
        noted.push_back("load");
        window.setText(u"Text1", message);
    }
    void click(qz::host::FormWindow& window, std::u16string_view control) override {
        // Narrows each UTF-16 unit to a char, which keeps ASCII control names intact. The note is
        // made before onClick runs, so events caused by the handler come after it in noted.
        noted.push_back("click " + std::string(control.begin(), control.end()));
        // Calling an empty std::function would throw.
        if (onClick) {
            onClick(window, control);
        }
    }
    bool queryUnload(qz::host::FormWindow&, qz::host::UnloadReason reason) override {
        noted.push_back(reason == qz::host::UnloadReason::Code ? "queryUnload code" : "queryUnload user");
        return allowUnload;
    }
    void unload(qz::host::FormWindow&) override { noted.push_back("unload"); }

    std::u16string message = u"Tipo Evento: ERRORE\r\nNumero Errore: 5";
    bool allowUnload = true;
    std::function<void(qz::host::FormWindow&, std::u16string_view)> onClick;
    std::vector<std::string> noted;
};
