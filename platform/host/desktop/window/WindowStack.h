#pragma once
// The windows of the window helper, each over the one before it: the host's requests open
// and close them, and what the user does in them goes back to the host as events, each
// naming the window by the number the host gave it.

#include "desktop/FormView.h"
#include "desktop/MessageBoxView.h"
#include "desktop/WindowProtocol.h"

#include <functional>
#include <memory>
#include <vector>

namespace qz::host::desktop {

class WindowStack {
public:
    using Tell = std::function<void(const Message&)>;
    explicit WindowStack(Tell tell);
    ~WindowStack();
    WindowStack(const WindowStack&) = delete;
    WindowStack& operator=(const WindowStack&) = delete;

    // Carries out one request of the host. A request that cannot be carried out is told as
    // an "error" event.
    void handle(const Message& request);
    // Tells the host what happened since the last call: to be called after each turn of the
    // toolkit's event loop, where no window is inside its own callback.
    void report();

private:
    struct Entry;
    class FormEvents;

    Entry* find(int window);
    unsigned long topWindow() const;
    void open(const Message& request);

    Tell tell_;
    std::vector<std::unique_ptr<Entry>> windows_;
};

} // namespace qz::host::desktop
