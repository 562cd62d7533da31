#pragma once
// The files of the replies folder as the service last read them, kept in memory. The folder is
// watched (inotify): any change in it (a file written, created, removed, renamed, its permissions
// changed) drops what is kept, so the next request reads the files again and a test may change
// them between calls. Only regular files are kept; any other entry (a symbolic link, a folder)
// and every name, when the folder cannot be watched, are looked up on disk for each request.
// Safe for the service's threads at once.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qz::testservice {

class ReplyFolder {
public:
    explicit ReplyFolder(std::filesystem::path folder);
    ~ReplyFolder();
    ReplyFolder(const ReplyFolder&) = delete;
    ReplyFolder& operator=(const ReplyFolder&) = delete;

    // The folder as one answer sees it: changes made before view() are taken, and the files do not
    // change under the view while it lasts (one view at a time).
    class View {
    public:
        // Whether the folder holds an entry of that name (as std::filesystem::exists says).
        bool exists(const std::string& name) const;
        // Its content; nothing when it cannot be read. The text stays valid while it is held.
        std::shared_ptr<const std::string> read(const std::string& name) const;

    private:
        friend class ReplyFolder;
        explicit View(const ReplyFolder& folder);
        const ReplyFolder& folder_;
        std::unique_lock<std::mutex> lock_;
    };
    View view() const { return View(*this); }

private:
    struct Entry {
        bool exists = false;
        bool kept = false;                          // a regular file of a watched folder, read once
        std::shared_ptr<const std::string> content; // when kept: null if it could not be read
    };
    Entry entryOf(const std::string& name) const; // with mutex_ held, after takeChanges
    void takeChanges() const;                     // with mutex_ held

    std::filesystem::path folder_;
    mutable int watch_ = -1; // the inotify descriptor; -1: nothing is kept
    mutable std::mutex mutex_;
    mutable std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace qz::testservice
