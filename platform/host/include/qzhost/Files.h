#pragma once
// Text files in the ANSI code page and the search for an ordinary file. Paths are the
// callers' "\"-joined form; see Paths.h. Every failure is a qz::RuntimeError with the
// platform's number (qz::err), a description naming the native path, and the source that
// the caller passes (its library's name).

#include "qzcom/RuntimeError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qz::host {

enum class OpenMode {
    Append, // created when missing; writes go to the end
    Anew,   // created when missing; emptied when present
};

class TextFile {
public:
    virtual ~TextFile() = default; // closes, without reporting; call close() to hear of failures
    // The text in Windows-1252, then CR LF.
    virtual void writeLine(std::u16string_view text) = 0;
    // The text in Windows-1252, no line end.
    virtual void write(std::u16string_view text) = 0;
    virtual void close() = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual std::unique_ptr<TextFile> open(std::u16string_view path, OpenMode mode,
                                           std::u16string_view source) = 0;
    // The platform's directory search for an ordinary file: the file name part of `path`
    // when a regular file of exactly that name exists there, else the empty text. A folder
    // or a dangling link of that name does not count; a link to a regular file does.
    virtual std::u16string findFile(std::u16string_view path, std::u16string_view source) = 0;
    // The user's folder for the state that programs keep between runs, in the native form:
    // $XDG_STATE_HOME when it is an absolute path, else $HOME/.local/state; empty when neither
    // is known.
    virtual std::u16string userStateFolder() = 0;
    // Creates the folder and those above it that are missing, each readable only by the user
    // (mode 0700); folders that exist are left as they are.
    virtual void createFolders(std::u16string_view path, std::u16string_view source) = 0;
};

// The real files of this system (POSIX calls).
class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<TextFile> open(std::u16string_view path, OpenMode mode,
                                   std::u16string_view source) override;
    std::u16string findFile(std::u16string_view path, std::u16string_view source) override;
    std::u16string userStateFolder() override;
    void createFolders(std::u16string_view path, std::u16string_view source) override;
};

// The error the file layer raises: the number's own text and the native path, e.g.
// "Path not found: '/opt/qz/LOG/QZ_VORTAK.Log'".
qz::RuntimeError fileError(std::int32_t number, std::u16string_view path, std::u16string_view source);
// The platform's number for an errno of a failed open; `writing` for a failed write or close.
std::int32_t fileErrorNumber(int errnoValue, bool writing = false);

} // namespace qz::host
