#pragma once
// A log environment filled in through its setters, in the order a host sets them up; a setter
// that fails raises its error.

#include "lumvek/Lumvek.h"
#include "qzcom/Bstr.h"
#include "qzcom/ErrorInfo.h"

#include <string>

namespace qz::testsupport {

struct LogSettings {
    std::u16string path;
    std::u16string name;
    SHORT type = 1;
    SHORT level = 3;
    bool append = false;
};

inline void applyLogSettings(_LogEnvironment& env, const LogSettings& s) {
    Bstr path(s.path), name(s.name);
    SHORT type = s.type, level = s.level;
    VARIANT_BOOL append = s.append ? VARIANT_TRUE : VARIANT_FALSE;
    check(env.put_setFileLogPath(path.inOut()));
    check(env.put_setFileLog(name.inOut()));
    check(env.put_setLogtype(&type));
    check(env.put_setLogLevel(&level));
    check(env.put_setAppendMode(&append));
}

} // namespace qz::testsupport
