/*
 * Carries out each clipboard call by one run of the helper program, under the shared lock.
 * runHelper() starts the process, feeds it, collects its output until it ends or the time is up,
 * and throws on failure. The public methods differ in the arguments, the input and what they make
 * of the answer; they convert encoding and line ends on the way.
 */
#include "desktop/XClipboard.h"

#include "desktop/HelperProcess.h"
#include "desktop/LineEnds.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"

#include <chrono>

namespace qz::host::desktop {

namespace {

constexpr std::int32_t cantOpenClipboard = 521;
constexpr auto helperPatience = std::chrono::seconds(20); // the helper may start slowly under a sanitizer

[[noreturn]] void fail(const std::string& why) {
    throw qz::RuntimeError(cantOpenClipboard, u"qzhost", u"Can't open Clipboard: " + qz::fromUtf8(why));
}

std::string withoutLineEnd(std::string text) {
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

} // namespace

XClipboard::XClipboard(std::string display, std::string helper, std::recursive_mutex& lock)
    : display_(std::move(display))
    , helper_(std::move(helper))
    , lock_(lock) {}

std::string XClipboard::runHelper(const std::vector<std::string>& mode, const std::string& input) {
    std::vector<std::string> arguments{"--display", display_};
    arguments.insert(arguments.end(), mode.begin(), mode.end());
    std::string why;
    const auto helper = HelperProcess::start(helper_, arguments, why);
    if (!helper) {
        fail(why);
    }
    helper->send(input); // a helper that went away says why in its answer
    helper->endInput();
    const auto deadline = HelperProcess::Clock::now() + helperPatience;
    while (helper->receive(deadline)) {
    }
    const bool late = helper->timedOut();
    std::string answer = std::move(helper->received());
    // The first process of a copying helper answers and ends; the one that serves is not our child.
    const std::string end = helper->finish(late ? std::chrono::seconds(0) : helperPatience);
    if (late) {
        fail(withoutLineEnd(answer) + " (no answer in time)");
    }
    if (!end.empty()) {
        // What the helper wrote before it ended serves as the reason; only without it is the
        // ending itself named.
        fail(answer.empty() ? helper_ + " ended with " + end : withoutLineEnd(answer));
    }
    return answer;
}

void XClipboard::clear() {
    // The lock is recursive, so a thread that already holds it may call in; it is released also
    // when runHelper() throws.
    std::lock_guard guard(lock_);
    runHelper({"--clear"}, {});
}

void XClipboard::setText(std::u16string_view text) {
    std::lock_guard guard(lock_);
    const std::string answer = runHelper({}, withLineFeeds(qz::toUtf8(text)));
    // Only the beginning is compared, so a line end after the word does no harm.
    if (answer.rfind(clipboardReadyLine, 0) != 0) {
        fail(answer.empty() ? helper_ + " gave no answer" : withoutLineEnd(answer));
    }
}

std::u16string XClipboard::text() {
    std::lock_guard guard(lock_);
    return withCarriageReturns(qz::fromUtf8(runHelper({"--paste"}, {})));
}

} // namespace qz::host::desktop
