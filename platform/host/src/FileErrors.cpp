/*
 * Turns failed system calls into the runtime's numbered file errors. fileErrorNumber maps an errno
 * value to a number, and fileError joins that number's fixed text with the path to make the
 * exception. fileError only builds and returns it; the throw is left to the caller.
 */
#include "qzhost/Files.h"
#include "qzhost/Paths.h"

#include <cerrno>

namespace qz::host {

namespace {

std::u16string_view numberText(std::int32_t number) {
    switch (number) {
    case qz::err::BadFileName:
        return u"Bad file name or number";
    case qz::err::FileNotFound:
        return u"File not found";
    case qz::err::BadFileMode:
        return u"Bad file mode";
    case qz::err::FileAlreadyOpen:
        return u"File already open";
    case qz::err::DeviceIo:
        return u"Device I/O error";
    case qz::err::DiskFull:
        return u"Disk full";
    case qz::err::TooManyFiles:
        return u"Too many files";
    case qz::err::PermissionDenied:
        return u"Permission denied";
    case qz::err::PathFileAccess:
        return u"Path/File access error";
    case qz::err::PathNotFound:
        return u"Path not found";
    default:
        return u"File error";
    }
}

} // namespace

// The path is quoted in its native form, not as the caller wrote it: FileNotFound for "data\a.txt"
// reads "File not found: 'data/a.txt'".
qz::RuntimeError fileError(std::int32_t number, std::u16string_view path, std::u16string_view source) {
    std::u16string description(numberText(number));
    description += u": '";
    description += nativePath(path);
    description += u"'";
    return qz::RuntimeError(number, std::u16string(source), std::move(description));
}

// Takes the errno value as an argument, so the caller must read errno before another call can
// change it.
std::int32_t fileErrorNumber(int errnoValue, bool writing) {
    switch (errnoValue) {
    case ENOENT:  // a file is created when missing, so a missing name is a missing folder
    case ENOTDIR: // a part of the path is a file
        return qz::err::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return qz::err::PermissionDenied;
    case EISDIR:
    case ELOOP:
        return qz::err::PathFileAccess;
    case ENAMETOOLONG:
    case EINVAL:
        return qz::err::BadFileName;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return qz::err::DiskFull;
    case EMFILE:
    case ENFILE:
        return qz::err::TooManyFiles;
    case EIO:
        return qz::err::DeviceIo;
    default:
        // For an errno not listed, the operation decides: a failed write counts as a device error,
        // anything else as an access error.
        return writing ? qz::err::DeviceIo : qz::err::PathFileAccess;
    }
}

} // namespace qz::host
