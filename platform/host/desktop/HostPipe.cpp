/*
 * Writes in a loop, since one write to a pipe or socket may take only part of the bytes;
 * interrupted calls are repeated, and empty input succeeds without writing.
 */
#include "desktop/HostPipe.h"

#include <cerrno>
#include <unistd.h>

namespace qz::host::desktop {

bool writeToHost(std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace qz::host::desktop
