#pragma once
// The library's start, as qzclient sees it: objects created by ProgID with a failure that says
// what was looked for and where, and the reason InizializzazioneQZ left the stub without a gate.

#include "qzcom/Com.h"

#include <optional>
#include <string>

namespace qzclient {

// The object of that ProgID; a failure is error 429 from qzclient, with the runtime's account of
// it: the ProgID and the registration stores searched, or the library that a store names and why
// it does not load.
qz::ComPtr<IDispatch> createByProgId(std::u16string_view progId);

struct StartFailure {
    LONG number = 0;
    std::u16string description;
};

// Nothing when the entry's stub has a gate after InizializzazioneQZ; else why not.
std::optional<StartFailure> startFailure(IDispatch* entry);

} // namespace qzclient
