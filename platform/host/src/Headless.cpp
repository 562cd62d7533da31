/*
 * Stands in for a screen: message boxes and modal forms are written as text to a stream and
 * answered at once, so no caller waits for a user. A message box gets its default button; a form
 * is loaded, listed with its controls and then forced closed. The clipboard is a string in memory.
 * One mutex guards both the clipboard and the output.
 */
#include "FormSession.h"
#include "qzcom/Text.h"
#include "qzhost/UserInterface.h"

namespace qz::host {

namespace {

constexpr const char* prefix = "qzhost: ";

// Each line of a text (CR LF, LF or CR separated) on a line of its own, indented.
void appendLines(std::string& out, std::u16string_view text) {
    // An empty text still gives one prefixed line, and a text ending in a break gives a last empty
    // one.
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find_first_of(u"\r\n", start);
        out += prefix;
        out += "    ";
        out += qz::toUtf8(text.substr(start, end == std::u16string_view::npos ? end : end - start));
        out += '\n';
        if (end == std::u16string_view::npos) {
            return;
        }
        // CR LF is skipped as one break: in "a\r\nb" the CR is at 1 and the next line starts at 3.
        // Counting 1 there would add an empty line between them.
        start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
}

// Built by appending: GCC 12 at -O3 takes "literal" + std::string for an overlapping copy (-Wrestrict).
std::string quoted(std::u16string_view text) {
    std::string out(1, '"');
    out += qz::toUtf8(text);
    out += '"';
    return out;
}

} // namespace

HeadlessUserInterface::HeadlessUserInterface(std::FILE* out)
    : out_(out) {}

void HeadlessUserInterface::say(const std::string& text) {
    // A whole report is written under one lock, so reports from several threads do not mix. The
    // flush brings it out even if the process dies soon after.
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}

MessageAnswer HeadlessUserInterface::show(const MessageBoxRequest& request) {
    const MessageAnswer answer = defaultAnswer(request);
    std::string out = prefix;
    out += "message box ";
    out +=
        quoted(request.title) + " (" + iconName(request.icon) + ", " + buttonsName(request.buttons) + ")\n";
    appendLines(out, request.text);
    out += prefix;
    out += "answered ";
    out += answerName(answer);
    out += " (headless: the default button)\n";
    say(out);
    return answer;
}

FormOutcome HeadlessUserInterface::showModal(const FormDescription& form, FormEvents& events) {
    FormSession session(form, events);
    session.load();
    // A form that unloads itself while loading is already closed, so it is not reported.
    if (session.isOpen()) {
        std::string out = prefix;
        out += "modal form ";
        out += quoted(form.name) + " " + quoted(form.caption) + " (" + std::to_string(form.width) + " x " +
               std::to_string(form.height) + " twips)\n";
        for (const ControlDescription& c : form.controls) {
            out += prefix;
            out += "  ";
            out += controlKindName(c.kind);
            out += ' ';
            out += qz::toUtf8(c.name);
            // A text box may hold several lines, so its text goes below its name; other controls
            // show theirs quoted on the same line.
            if (c.kind == ControlKind::TextBox) {
                out += ":\n";
                appendLines(out, session.text(c.name));
            } else {
                out += ' ';
                out += quoted(session.text(c.name)) + "\n";
            }
        }
        out += prefix;
        out += "closed without a click (headless: the cancel path)\n";
        // Reported before the close, so the texts are those left by load, not by the unload
        // handlers.
        say(out);
        session.forceClose();
    }
    // An outcome is present on both paths: either load ended the session or forceClose did.
    return *session.outcome();
}

void HeadlessUserInterface::clear() {
    std::lock_guard lock(mutex_);
    clipboard_.clear();
}

void HeadlessUserInterface::setText(std::u16string_view text) {
    std::lock_guard lock(mutex_);
    clipboard_ = text;
}

std::u16string HeadlessUserInterface::text() {
    std::lock_guard lock(mutex_);
    return clipboard_;
}

} // namespace qz::host
