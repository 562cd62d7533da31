#pragma once
// The host's side of one window helper (qzhost-window): started for a call, told what to
// show, heard for what the user does.

#include "desktop/HelperProcess.h"
#include "desktop/WindowProtocol.h"

#include <memory>
#include <string>

namespace qz::host::desktop {

class WindowHelper {
public:
    // Starts the helper and waits for its first word. Null, with the reason in `why`, when
    // the helper cannot open the display; a helper that does not start or answer is a
    // qz::RuntimeError 57.
    static std::unique_ptr<WindowHelper> start(const std::string& program, std::string& why);

    // A helper that has gone is a qz::RuntimeError 57 that says why.
    void send(const Message& request);
    // False when the helper has gone.
    bool offer(const Message& request);
    // The helper's next event, waiting as long as it takes. The display lost, a helper that
    // ends and an "error" event are each a qz::RuntimeError (the last with its own number).
    Message next();

private:
    WindowHelper(std::unique_ptr<HelperProcess> process, std::string program);
    std::optional<Message> take();
    [[noreturn]] void failed(const std::string& why);

    std::unique_ptr<HelperProcess> process_;
    std::string program_;
};

// The error number of a window that could not be shown or was lost with its display.
inline constexpr std::int32_t windowFailure = 57; // Device I/O error

} // namespace qz::host::desktop
