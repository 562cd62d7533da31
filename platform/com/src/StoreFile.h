#pragma once
// Internal to the runtime: a registration store as a file on disk. Reading never blocks and takes
// at most registry::storeSizeLimit bytes; writing replaces the file atomically, under the store's
// lock, through a symbolic link to the file it names. Failures throw registry::StoreError.

#include <optional>
#include <string>

namespace qz::registry::detail {

std::string folderOf(const std::string& path);

// The file a store path stands for: symbolic links followed to the last one's target, which need
// not exist yet. A path that is no link is its own file.
std::string storeFile(const std::string& path);

// The text of the store at path, or nothing when no file is there. A path that is not a regular
// file (a folder, a FIFO, a device) is refused before it is read, so nothing waits on it.
std::optional<std::string> readStoreText(const std::string& path);

// Whether a store file is there; throws when it is there and no regular file (the check of
// readStoreText, without opening the file).
bool storeFileThere(const std::string& path);

// The exclusive lock of a store file, "<file>.lock" beside it, held while it lives.
class StoreLock {
public:
    explicit StoreLock(const std::string& file);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int fd_ = -1;
};

// Makes the folders up to the store file's own.
void makeStoreFolder(const std::string& file);
// Removes the temporary files that a writer left behind when it died (only writers holding the
// lock make them, so under the lock every one of them is stale).
void removeStaleTemporaries(const std::string& file);
// Writes text to a temporary file beside the store file and renames it over the store: a crash
// mid-write leaves the old store whole.
void replaceStoreFile(const std::string& file, const std::string& text);

} // namespace qz::registry::detail
