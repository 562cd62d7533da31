/*
 * Finds, reads, locks and replaces a store file through POSIX calls, reporting failures as
 * StoreError with the path and the reason. The folder must exist before a StoreLock is taken,
 * since the lock file lies in it; stale temporaries are removed and the file is replaced under
 * that lock. Reading takes no lock: the rename swaps the whole file at once, so an open descriptor
 * shows either the old text or the new one.
 */
#include "StoreFile.h"

#include "qzcom/Registry.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::registry::detail {

namespace {

constexpr int linkHops = 40; // as many as the kernel follows in one path

[[noreturn]] void cannotRead(const std::string& path, const std::string& why) {
    throw StoreError(REGDB_E_READREGDB, path + ": cannot be read (" + why + ")");
}

[[noreturn]] void cannotWrite(const std::string& file, const std::string& why) {
    throw StoreError(REGDB_E_WRITEREGDB, file + ": cannot be written (" + why + ")");
}

std::string fileOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, for a caller that must know whether the close went well.
    bool close() {
        // Cleared before closing, so the destructor cannot close the same number again after the
        // system has reused it.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The errno of the first folder on the way that cannot be made; 0 when all are there.
int makeFolders(const std::string& folder) {
    if (folder.empty() || folder == "/" || folder == ".")
        return 0;
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    // Parents come first: for "/a/b/c" the recursion makes "/a", then "/a/b".
    if (const int error = makeFolders(folderOf(folder)); error != 0)
        return error;
    // EEXIST is no failure: another process may have made the folder since the stat.
    return mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST ? 0 : errno;
}

// A write may take fewer bytes than asked, so the next one goes on from where it stopped. On
// false, errno still holds the reason.
bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string limitText() {
    return "larger than the " + std::to_string(storeSizeLimit >> 20) + " MiB a store may hold";
}

} // namespace

// "a/b" gives "a", "/b" gives "/" and "b" gives ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

std::string storeFile(const std::string& path) {
    std::string file = path;
    int hop = 0;
    for (; hop < linkHops; ++hop) {
        struct stat st {};
        // Ends at the first name that is no link or does not exist, so a dangling link yields the
        // file still to be created.
        if (lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        char target[PATH_MAX];
        const ssize_t n = readlink(file.c_str(), target, sizeof target);
        // readlink cuts a long target without telling and adds no terminator, so a full buffer
        // counts as cut.
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target)
            break;
        const std::string named(target, static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: "/x/a" pointing to "b/c" gives
        // "/x/b/c".
        file = named[0] == '/' ? named : folderOf(file) + "/" + named;
    }
    // (A loop of links ends here too: reading and writing it then fail with the system's reason.)
    // The folder a link led to, as the system names it ("a/../b" becomes "b"): the store's
    // relative entries are read against it.
    char folder[PATH_MAX];
    // Resolves the folder alone, because the file itself may not exist yet and realpath would then
    // fail.
    if (hop > 0 && realpath(folderOf(file).c_str(), folder)) {
        const std::string resolved = folder;
        file = (resolved == "/" ? "" : resolved) + "/" + fileOf(file);
    }
    return file;
}

// stat follows links, so a dangling link counts as not there. Errors other than ENOENT throw, so a
// folder that cannot be searched is not mistaken for a missing store.
bool storeFileThere(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return false;
        throw StoreError(REGDB_E_READREGDB, path + ": " + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode))
        throw StoreError(REGDB_E_READREGDB, path + " is not a file");
    return true;
}

std::optional<std::string> readStoreText(const std::string& path) {
    // Looked at before it is opened: opening a FIFO or a device may wait, or have effects.
    if (!storeFileThere(path))
        return std::nullopt;
    // Opened without waiting and looked at once more, in case another file took its place.
    struct stat st {};
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        // The file can vanish between the check and the open; that is still a missing store.
        if (errno == ENOENT)
            return std::nullopt;
        cannotRead(path, std::strerror(errno));
    }
    if (fstat(fd.get(), &st) != 0)
        cannotRead(path, std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw StoreError(REGDB_E_READREGDB, path + " is not a file");
    if (static_cast<std::uintmax_t>(st.st_size) > storeSizeLimit)
        cannotRead(path, limitText());

    std::string text;
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            cannotRead(path, std::strerror(errno));
        }
        if (n == 0)
            return text;
        if (text.size() + static_cast<std::size_t>(n) > storeSizeLimit) // it grew while being read
            cannotRead(path, limitText());
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Locks a separate file, because replaceStoreFile renames a new file over the store, and a lock on
// the old one would not keep out those who open the new.
StoreLock::StoreLock(const std::string& file) {
    const std::string lockFile = file + ".lock";
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
        cannotWrite(file, "lock file " + lockFile + ": " + std::strerror(errno));
    while (flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        // close may change errno, and the destructor does not run for a constructor that throws.
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        cannotWrite(file, "lock file " + lockFile + ": " + std::strerror(error));
    }
}

StoreLock::~StoreLock() {
    if (fd_ >= 0)
        ::close(fd_); // closing releases the lock
}

void makeStoreFolder(const std::string& file) {
    const std::string folder = folderOf(file);
    if (const int error = makeFolders(folder); error != 0)
        cannotWrite(file, "folder " + folder + ": " + std::strerror(error));
}

void removeStaleTemporaries(const std::string& file) {
    const std::string folder = folderOf(file), prefix = fileOf(file) + ".tmp.";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        if (name.compare(0, prefix.size(), prefix) == 0)
            unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
}

// The data is flushed and the file closed before the rename, so the store's name does not lead to
// a text still incomplete on disk.
void replaceStoreFile(const std::string& file, const std::string& text) {
    if (text.size() > storeSizeLimit)
        cannotWrite(file, "it would be " + limitText());
    std::random_device rd;
    const std::string temp = file + ".tmp." + std::to_string(getpid()) + "." + std::to_string(rd());
    // O_EXCL makes the open fail if the name is taken, so no existing file is overwritten.
    Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        cannotWrite(file, std::strerror(errno));
    const bool written = writeAll(fd.get(), text) && fsync(fd.get()) == 0;
    // Kept now, since the close below may overwrite errno.
    const int writeError = errno;
    const bool closed = fd.close();
    if (!written || !closed || std::rename(temp.c_str(), file.c_str()) != 0) {
        const int error = !written ? writeError : errno;
        unlink(temp.c_str());
        cannotWrite(file, std::strerror(error));
    }
    // Flushes the folder too, so that the rename itself lasts through a power loss. A failure here
    // is ignored, as the new store is already in place.
    if (const int dfd = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
}

} // namespace qz::registry::detail
