/*
 * Expands one list, LogParam.def, three times: into accessor pairs, into enumerators and into
 * initial values. The shared order of the list ties a name to its slot in values_, so get and put
 * need only the enumerator.
 */
#pragma once
// LogParam: the constants of the logging vocabulary, set at creation, writable per instance.

#include "lumvek/LogParam.h"
#include "qzcom/Object.h"

#include <array>

namespace lumvek {

class LogParam final : public qz::Object<LogParam, _LogParam> {
public:
#define LUMVEK_LOG_PARAM(name, initial, dispid)                                                              \
    HRESULT get_##name(SHORT* result) override {                                                             \
        return get(Member::name, result);                                                                    \
    }                                                                                                        \
    HRESULT put_##name(SHORT newValue) override {                                                            \
        return put(Member::name, newValue);                                                                  \
    }
#include "lumvek/LogParam.def"

private:
    enum Member {
// The macro is defined again without an #undef here, so the list has to undefine it at its end.
#define LUMVEK_LOG_PARAM(name, initial, dispid) name,
#include "lumvek/LogParam.def"
        // Follows the last name, so it equals the number of entries and sizes values_.
        memberCount
    };

    HRESULT get(Member member, SHORT* result) const;
    HRESULT put(Member member, SHORT newValue);

    std::array<SHORT, memberCount> values_{
#define LUMVEK_LOG_PARAM(name, initial, dispid) initial,
#include "lumvek/LogParam.def"
    };
};

} // namespace lumvek
