/*
 * Gives the runtime its files on a POSIX system: text files opened for writing, a test for a
 * file's existence, the user's state folder and the making of folders. Paths pass through
 * systemPath before any system call, and failures leave as the runtime's errors through fileError.
 * An open file owns its descriptor and remembers its path and source, so later errors can name
 * them.
 */
#include "qzcom/Text.h"
#include "qzhost/Ansi.h"
#include "qzhost/Files.h"
#include "qzhost/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::host {

namespace {

// The path as the system opens it; an empty path or one with a NUL is a bad file name.
std::string systemPath(std::u16string_view path, std::u16string_view source) {
    // The system would stop reading at a NUL and open a different, shorter name.
    if (path.empty() || path.find(u'\0') != std::u16string_view::npos) {
        throw fileError(qz::err::BadFileName, path, source);
    }
    return qz::toUtf8(nativePath(path));
}

class PosixTextFile final : public TextFile {
public:
    PosixTextFile(int fd, std::u16string path, std::u16string source)
        : fd_(fd)
        , path_(std::move(path))
        , source_(std::move(source)) {}
    ~PosixTextFile() override {
        // An error from this close goes unreported, since a destructor must not throw; call
        // close() to learn of it.
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    PosixTextFile(const PosixTextFile&) = delete;
    PosixTextFile& operator=(const PosixTextFile&) = delete;

    void writeLine(std::u16string_view text) override {
        // The text and its CR LF go out as one buffer, not as two separate writes.
        std::string bytes = toAnsi(text);
        bytes += "\r\n";
        writeBytes(bytes);
    }

    void write(std::u16string_view text) override { writeBytes(toAnsi(text)); }

    void close() override {
        if (fd_ < 0) {
            return;
        }
        const int fd = fd_;
        // Cleared before the close: if that fails and throws, the destructor must not close the
        // number again, as another file may have it by then. A second close() does nothing.
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) {
            throw fileError(fileErrorNumber(errno, true), path_, source_);
        }
    }

private:
    void writeBytes(std::string_view bytes) {
        if (fd_ < 0) {
            throw fileError(qz::err::BadFileName, path_, source_); // written after close
        }
        // write may take only part of the bytes. Of 10 bytes with 4 taken, the next round sends
        // the last 6. An interrupted call has written nothing and is simply repeated.
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw fileError(fileErrorNumber(errno, true), path_, source_);
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    int fd_;
    std::u16string path_;
    std::u16string source_;
};

} // namespace

std::unique_ptr<TextFile> PosixFileSystem::open(std::u16string_view path, OpenMode mode,
                                                std::u16string_view source) {
    const std::string native = systemPath(path, source);
    const int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (mode == OpenMode::Append ? O_APPEND : O_TRUNC);
    int fd;
    do {
        fd = ::open(native.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw fileError(fileErrorNumber(errno), path, source);
    }
    return std::make_unique<PosixTextFile>(fd, std::u16string(path), std::u16string(source));
}

std::u16string PosixFileSystem::findFile(std::u16string_view path, std::u16string_view source) {
    // An empty path means nothing found here, so it is answered before systemPath, which would
    // throw.
    if (path.empty()) {
        return {};
    }
    const std::string native = systemPath(path, source);
    struct stat status {};
    if (::stat(native.c_str(), &status) != 0) {
        switch (errno) {
        case ENOENT: // no such name, or a dangling link
        case ENOTDIR:
        case ELOOP:
        case EACCES: // a folder that may not be searched hides what it holds
            return {};
        default:
            throw fileError(fileErrorNumber(errno), path, source);
        }
    }
    // Only a regular file counts; a folder or a device gives an empty result like a missing name.
    if (!S_ISREG(status.st_mode)) {
        return {};
    }
    const std::u16string nativeText = nativePath(path);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is returned.
    // "logs\a.txt" gives "a.txt".
    return nativeText.substr(nativeText.rfind(u'/') + 1);
}

std::u16string PosixFileSystem::userStateFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
        return qz::fromUtf8(state); // a relative one is not valid, and is ignored
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return qz::fromUtf8(home) + u"/.local/state";
    }
    return {};
}

void PosixFileSystem::createFolders(std::u16string_view path, std::u16string_view source) {
    const std::string native = systemPath(path, source);
    // Each folder from the top down, "/a", "/a/b", ...; one that exists is passed over.
    std::size_t end = 0;
    do {
        // The search starts one past the last slash, so the root slash of "/a/b" is skipped: the
        // rounds try "/a" and then "/a/b".
        end = native.find('/', end + 1);
        const std::string folder = native.substr(0, end);
        // A piece ending in a slash comes from a doubled or trailing one, and its folder was
        // handled in the round before.
        if (folder.back() != '/' && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            throw fileError(fileErrorNumber(errno), path, source);
        }
    } while (end != std::string::npos);
}

} // namespace qz::host
