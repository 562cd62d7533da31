#include "ReplyFolder.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::testservice {

namespace fs = std::filesystem;

namespace {
std::shared_ptr<const std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    return std::make_shared<const std::string>(std::move(text).str());
}

constexpr std::uint32_t Changes = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                  IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
} // namespace

ReplyFolder::ReplyFolder(fs::path folder)
    : folder_(std::move(folder)) {
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ >= 0 && inotify_add_watch(watch_, folder_.c_str(), Changes) < 0) {
        close(watch_);
        watch_ = -1;
    }
}

ReplyFolder::~ReplyFolder() {
    if (watch_ >= 0)
        close(watch_);
}

// Every event drops what is kept; the folder itself moved or gone, or events lost, stop the
// keeping for good (from then on every name is looked up on disk).
void ReplyFolder::takeChanges() const {
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t got = ::read(watch_, events, sizeof events);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        entries_.clear();
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW)) != 0) {
                close(watch_);
                watch_ = -1;
                return;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

ReplyFolder::Entry ReplyFolder::entryOf(const std::string& name) const {
    if (watch_ >= 0) {
        if (auto known = entries_.find(name); known != entries_.end())
            return known->second;
    }
    const fs::path path = folder_ / name;
    Entry entry;
    struct stat facts {};
    if (lstat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode)) {
        entry.exists = true;
        // Unwatched, nothing is kept: read() reads the file when it is asked for.
        entry.kept = watch_ >= 0;
        if (entry.kept)
            entry.content = readFile(path);
    } else {
        std::error_code ignored;
        entry.exists = fs::exists(path, ignored);
    }
    // Names that are absent or regular files are kept until the folder changes.
    if (watch_ >= 0 && (entry.kept || !entry.exists))
        entries_.emplace(name, entry);
    return entry;
}

ReplyFolder::View::View(const ReplyFolder& folder)
    : folder_(folder)
    , lock_(folder.mutex_) {
    if (folder_.watch_ >= 0)
        folder_.takeChanges();
}

bool ReplyFolder::View::exists(const std::string& name) const {
    return folder_.entryOf(name).exists;
}

std::shared_ptr<const std::string> ReplyFolder::View::read(const std::string& name) const {
    const Entry entry = folder_.entryOf(name);
    if (entry.kept)
        return entry.content;
    return readFile(folder_.folder_ / name);
}

} // namespace qz::testservice
