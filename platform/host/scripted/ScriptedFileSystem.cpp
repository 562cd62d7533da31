/*
 * Keeps files as byte strings in one map keyed by native path, so code under test can write,
 * search and reopen them without a disk. Opening a path records the request, applies any planned
 * failure and hands out a text file that holds only the key; its writes go back through the map
 * under the shared mutex. Contents therefore outlive the text file, and two files open on one path
 * append to the same bytes.
 */
#include "qzhost/Ansi.h"
#include "qzhost/Paths.h"
#include "qzhost/ScriptedServices.h"

namespace qz::host {

// Refers to the file system that opened it, which must outlive it.
class ScriptedTextFile final : public TextFile {
public:
    ScriptedTextFile(ScriptedFileSystem& files, std::u16string key, std::u16string path,
                     std::u16string source)
        : files_(files)
        , key_(std::move(key))
        , path_(std::move(path))
        , source_(std::move(source)) {}

    void writeLine(std::u16string_view text) override {
        // Text and line end go in as one append, so a line counts as one write for failWrite and
        // is never stored in part.
        std::string bytes = toAnsi(text);
        bytes += "\r\n";
        append(bytes);
    }
    void write(std::u16string_view text) override { append(toAnsi(text)); }
    void close() override { closed_ = true; }

private:
    void append(const std::string& bytes) {
        if (closed_) {
            throw fileError(qz::err::BadFileName, path_, source_);
        }
        std::lock_guard lock(files_.mutex_);
        if (const auto failure = files_.writeFailures_.find(key_); failure != files_.writeFailures_.end()) {
            // The count drops with each write: with writesBefore 2, two writes pass (2 to 1, 1 to
            // 0) and the third finds 0 and raises.
            if (failure->second.writesBefore-- == 0) {
                // Copied first, because erasing invalidates the iterator; with the plan erased,
                // the next write succeeds.
                const std::int32_t number = failure->second.number;
                files_.writeFailures_.erase(failure);
                throw fileError(number, path_, source_);
            }
        }
        files_.files_[key_] += bytes;
    }

    ScriptedFileSystem& files_;
    std::u16string key_;
    std::u16string path_;
    std::u16string source_;
    bool closed_ = false;
};

std::unique_ptr<TextFile> ScriptedFileSystem::open(std::u16string_view path, OpenMode mode,
                                                   std::u16string_view source) {
    std::u16string key = nativePath(path);
    std::lock_guard lock(mutex_);
    // Recorded before the checks, so refused openings are listed too.
    openings.push_back({std::u16string(path), mode, std::u16string(source)});
    if (path.empty()) {
        throw fileError(qz::err::BadFileName, path, source);
    }
    if (const auto failure = failures_.find(key); failure != failures_.end()) {
        throw fileError(failure->second, path, source);
    }
    // Creates an empty entry for a new path, so the file exists before its first write; modes
    // other than Anew keep the existing bytes.
    std::string& bytes = files_[key];
    if (mode == OpenMode::Anew) {
        bytes.clear();
    }
    return std::make_unique<ScriptedTextFile>(*this, std::move(key), std::u16string(path),
                                              std::u16string(source));
}

std::u16string ScriptedFileSystem::findFile(std::u16string_view path, std::u16string_view) {
    const std::u16string key = nativePath(path);
    std::lock_guard lock(mutex_);
    searches.emplace_back(path);
    if (files_.count(key) == 0) {
        return {};
    }
    // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole key is returned.
    return key.substr(key.rfind(u'/') + 1);
}

std::u16string ScriptedFileSystem::userStateFolder() {
    std::lock_guard lock(mutex_);
    return stateFolder;
}

// Only records the request: no entry is made, so exists() stays false for the folder.
void ScriptedFileSystem::createFolders(std::u16string_view path, std::u16string_view source) {
    std::lock_guard lock(mutex_);
    createdFolders.emplace_back(path);
    if (const auto failure = failures_.find(nativePath(path)); failure != failures_.end()) {
        throw fileError(failure->second, path, source);
    }
}

std::string ScriptedFileSystem::contents(std::u16string_view path) const {
    std::lock_guard lock(mutex_);
    const auto found = files_.find(nativePath(path));
    return found != files_.end() ? found->second : std::string();
}

bool ScriptedFileSystem::exists(std::u16string_view path) const {
    std::lock_guard lock(mutex_);
    return files_.count(nativePath(path)) != 0;
}

void ScriptedFileSystem::addFile(std::u16string_view path, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[nativePath(path)] = std::move(bytes);
}

// Unlike a planned write failure, this one stays in force for every later opening.
void ScriptedFileSystem::failOpen(std::u16string_view path, std::int32_t number) {
    std::lock_guard lock(mutex_);
    failures_[nativePath(path)] = number;
}

void ScriptedFileSystem::failWrite(std::u16string_view path, std::int32_t number, int writesBefore) {
    std::lock_guard lock(mutex_);
    writeFailures_[nativePath(path)] = {number, writesBefore};
}

} // namespace qz::host
