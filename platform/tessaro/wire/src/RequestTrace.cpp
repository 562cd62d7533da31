/*
 * Builds the text of one request, stamped with the UTC time, and appends it to the trace file once
 * the outcome is known. The caller gets the block from requestBlock, keeps it during the exchange
 * and passes it to write, which adds the outcome line. The object itself holds only the path
 * between the two calls.
 */
#include "RequestTrace.h"

#include "qzcom/Text.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace qz::tessaro::wire {

namespace {
std::string utcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part within the current second: 1234567 ms leaves 567, printed as
    // ".567Z".
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(millis));
    return std::string(text, length) + fraction;
}
} // namespace

std::string RequestTrace::requestBlock(const Request& request, std::string_view displayAddress,
                                       bool sendsAuthorization) const {
    std::string text = "==== " + utcNow() + " request " + request.requestId + "\nPOST " +
                       std::string(displayAddress) + "\nContent-Type: application/xml; charset=utf-8\n";
    if (sendsAuthorization)
        text += "Authorization: ***\n";
    text += encodeRequest(request, EncodeOptions{.maskSecrets = true});
    return text;
}

bool RequestTrace::write(std::string block, std::string_view outcome) const {
    block.append("---- ").append(outcome).append("\n");
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // One write: an append of a regular file is not interleaved with another process's append.
    bool written = true;
    // A short write does not end the loop: the next pass goes on from the first byte not yet
    // written.
    for (std::size_t done = 0; done < block.size();) {
        const ssize_t count = ::write(fd, block.data() + done, block.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        // A count of zero is a failure too, or the loop could spin without progress.
        if (count <= 0) {
            written = false;
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    // close stands first so that the descriptor is released even after a failed write; its own
    // error also makes the result false.
    return ::close(fd) == 0 && written;
}

} // namespace qz::tessaro::wire
