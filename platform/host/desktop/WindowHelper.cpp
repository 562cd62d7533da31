/*
 * Runs a helper process, turns its bytes into messages and its failures into exceptions. take()
 * decodes at most one message from what has been received; start() and next() alternate between it
 * and receive(), so a message already buffered is delivered before any waiting. failed() ends the
 * process and throws through fail(), which raises a qz::RuntimeError with the number
 * windowFailure.
 */
#include "desktop/WindowHelper.h"

#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"

#include <chrono>

namespace qz::host::desktop {

namespace {

constexpr auto startPatience = std::chrono::seconds(30); // a helper may start slowly under a sanitizer
constexpr auto endPatience = std::chrono::seconds(2);

[[noreturn]] void fail(const std::string& why) {
    throw qz::RuntimeError(windowFailure, u"qzhost", u"Device I/O error: " + qz::fromUtf8(why));
}

} // namespace

WindowHelper::WindowHelper(std::unique_ptr<HelperProcess> process, std::string program)
    : process_(std::move(process))
    , program_(std::move(program)) {}

std::unique_ptr<WindowHelper> WindowHelper::start(const std::string& program, std::string& why) {
    std::string cannot;
    std::unique_ptr<HelperProcess> process = HelperProcess::start(program, {}, cannot);
    if (!process) {
        fail(cannot);
    }
    std::unique_ptr<WindowHelper> helper(new WindowHelper(std::move(process), program));
    const auto deadline = HelperProcess::Clock::now() + startPatience;
    while (true) {
        std::optional<Message> first;
        try {
            first = helper->take();
        } catch (const std::invalid_argument&) {
            helper->failed(program + " does not speak the host's language");
        }
        if (first) {
            if (first->kind == kinds::ready) {
                return helper;
            }
            if (first->kind == kinds::unavailable) {
                // This is the one outcome that returns null; the other failures throw. The helper
                // object is destroyed with this return.
                why = first->field(0);
                return nullptr;
            }
            helper->failed(program + " began with \"" + first->kind + "\"");
        }
        if (!helper->process_->receive(deadline)) {
            helper->failed(helper->process_->timedOut() ? program + " did not start in time"
                                                        : program + " ended at its start");
        }
    }
}

std::optional<Message> WindowHelper::take() {
    // decode() removes the message from the buffer, so the next call goes on with the one behind
    // it. An empty result means that more bytes are needed.
    return decode(process_->received());
}

void WindowHelper::failed(const std::string& why) {
    // Finishing comes first because it yields how the process ended, which is added in brackets
    // unless it is empty.
    const std::string end = process_->finish(endPatience);
    fail(end.empty() ? why : why + " (" + end + ")");
}

void WindowHelper::send(const Message& request) {
    if (!process_->send(encode(request))) {
        // A "lost" or "error" message left behind by the helper, or its end, throws in here. Only
        // when another event was still waiting does next() return, and then failed() throws.
        next(); // says why it has gone
        failed(program_ + " has gone");
    }
}

bool WindowHelper::offer(const Message& request) {
    return process_->send(encode(request));
}

Message WindowHelper::next() {
    while (true) {
        std::optional<Message> event;
        try {
            event = take();
        } catch (const std::invalid_argument&) {
            failed(program_ + " does not speak the host's language");
        }
        if (event) {
            if (event->kind == kinds::lost) {
                process_->finish(endPatience);
                fail(event->field(0));
            }
            if (event->kind == kinds::error) {
                // Fields 1 to 3 are the number, source and description. Unlike with "lost", the
                // process is not finished here.
                throw qz::RuntimeError(event->number(1), qz::fromUtf8(event->field(2)),
                                       qz::fromUtf8(event->field(3)));
            }
            return std::move(*event);
        }
        if (!process_->receive()) {
            failed(program_ + " ended while it showed a window");
        }
    }
}

} // namespace qz::host::desktop
