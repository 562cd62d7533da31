#include "window/WindowStack.h"

#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"

#include <algorithm>
#include <exception>
#include <string>

namespace qz::host::desktop {

namespace {

Message event(std::string_view kind, int window, std::vector<std::string> more = {}) {
    Message m{std::string(kind), {std::to_string(window)}};
    m.fields.insert(m.fields.end(), std::make_move_iterator(more.begin()),
                    std::make_move_iterator(more.end()));
    return m;
}

} // namespace

// A form's actions wait in its entry until report() tells them: the toolkit calls the
// listener from inside the window's callbacks.
class WindowStack::FormEvents final : public FormView::Listener {
public:
    FormEvents(int window, std::vector<Message>& pending)
        : window_(window)
        , pending_(pending) {}
    void clicked(const std::u16string& control) override {
        pending_.push_back(event(kinds::click, window_, {qz::toUtf8(control)}));
    }
    void closeAsked() override { pending_.push_back(event(kinds::close, window_)); }
    void copied(const std::string& utf8) override { pending_.push_back(event(kinds::copy, window_, {utf8})); }

private:
    int window_;
    std::vector<Message>& pending_;
};

struct WindowStack::Entry {
    int number = 0;
    std::vector<Message> pending;
    std::unique_ptr<FormEvents> events;
    std::unique_ptr<FormView> form;
    std::unique_ptr<MessageBoxView> box;

    unsigned long xid() const { return form ? form->xid() : 0; }
};

WindowStack::WindowStack(Tell tell)
    : tell_(std::move(tell)) {}

WindowStack::~WindowStack() {
    // The top window first, as the host closes them.
    while (!windows_.empty()) {
        windows_.pop_back();
    }
}

WindowStack::Entry* WindowStack::find(int window) {
    for (const auto& entry : windows_) {
        if (entry->number == window) {
            return entry.get();
        }
    }
    return nullptr;
}

unsigned long WindowStack::topWindow() const {
    for (auto entry = windows_.rbegin(); entry != windows_.rend(); ++entry) {
        if ((*entry)->form && (*entry)->form->shown()) {
            return (*entry)->xid();
        }
    }
    return 0;
}

void WindowStack::open(const Message& request) {
    auto entry = std::make_unique<Entry>();
    entry->number = request.number(0);
    const unsigned long owner = topWindow();
    if (request.kind == kinds::form) {
        ControlTexts texts;
        FormDescription form = formOf(request, texts);
        entry->events = std::make_unique<FormEvents>(entry->number, entry->pending);
        entry->form = std::make_unique<FormView>(std::move(form), *entry->events);
        entry->form->setTexts(texts);
        entry->form->show(owner);
    } else {
        entry->box = std::make_unique<MessageBoxView>(boxOf(request));
        entry->box->show(owner);
    }
    windows_.push_back(std::move(entry));
}

void WindowStack::handle(const Message& request) {
    int window = 0;
    try {
        window = request.number(0);
        if (request.kind == kinds::form || request.kind == kinds::box) {
            open(request);
        } else if (request.kind == kinds::texts) {
            if (Entry* entry = find(window); entry != nullptr && entry->form) {
                entry->form->setTexts(textsOf(request));
            }
        } else if (request.kind == kinds::end) {
            std::erase_if(windows_, [window](const auto& entry) { return entry->number == window; });
        } else {
            throw std::invalid_argument("no such request: " + request.kind);
        }
    } catch (const qz::RuntimeError& e) {
        tell_(event(kinds::error, window,
                    {std::to_string(e.number()), qz::toUtf8(e.source()), qz::toUtf8(e.description())}));
    } catch (const std::exception& e) {
        tell_(event(kinds::error, window, {"5", "qzhost-window", e.what()}));
    }
}

void WindowStack::report() {
    for (auto entry = windows_.begin(); entry != windows_.end();) {
        Entry& e = **entry;
        for (const Message& m : e.pending) {
            tell_(m);
        }
        e.pending.clear();
        if (e.form && !e.form->shown()) {
            // Its X window went away without the host's asking: the host ends the form.
            tell_(event(kinds::gone, e.number));
            entry = windows_.erase(entry);
        } else if (e.box && (e.box->answer() || !e.box->shown())) {
            const MessageAnswer answer = e.box->answer().value_or(e.box->defaultAnswer());
            tell_(event(kinds::answer, e.number, {std::to_string(static_cast<int>(answer))}));
            entry = windows_.erase(entry);
        } else {
            ++entry;
        }
    }
}

} // namespace qz::host::desktop
