#pragma once
// One display of a form: its live control texts and the order of its events (load, clicks,
// query-unload, unload). The window hosts drive it; they differ only in where the user's
// actions come from.

#include "qzhost/Forms.h"

#include <map>
#include <optional>
#include <string>

namespace qz::host {

class FormSession final : public FormWindow {
public:
    FormSession(const FormDescription& form, FormEvents& events);

    void load();
    bool isOpen() const { return loaded_ && !outcome_; }
    void click(std::u16string_view control);
    void type(std::u16string_view control, std::u16string_view text) { setText(control, text); }
    // The user closes the window; the form may refuse in queryUnload.
    void close();
    // Ends the display whatever the form says: a host that cannot wait does this.
    void forceClose();
    std::optional<FormOutcome> outcome() const { return outcome_; }
    const std::map<std::u16string, std::u16string, std::less<>>& texts() const { return texts_; }

    void setText(std::u16string_view control, std::u16string_view text) override;
    std::u16string text(std::u16string_view control) const override;
    void unload() override { unloadRequested_ = true; }

private:
    const ControlDescription& control(std::u16string_view name) const;
    void tryUnload(UnloadReason reason);
    void finishPendingUnload();

    const FormDescription& form_;
    FormEvents& events_;
    std::map<std::u16string, std::u16string, std::less<>> texts_;
    bool loaded_ = false;
    bool unloadRequested_ = false;
    std::optional<FormOutcome> outcome_;
};

} // namespace qz::host
