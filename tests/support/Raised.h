#pragma once
// What a failing call left as the thread's error information, read back as the caller's
// RuntimeError would carry it.

#include "qzcom/ErrorInfo.h"
#include "qzcom/RuntimeError.h"

#include <cstdint>
#include <string>

namespace qz::testsupport {

struct Raised {
    std::int32_t number = 0;
    std::u16string source;
    std::u16string description;
};

// All zero and empty when hr is no failure.
inline Raised raisedBy(HRESULT hr) {
    try {
        check(hr);
    } catch (const RuntimeError& e) {
        return {e.number(), e.source(), e.description()};
    }
    return {};
}

} // namespace qz::testsupport
