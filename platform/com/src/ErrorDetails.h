#pragma once
// Internal to the runtime.

#include "qzcom/Types.h"

#include <string>

namespace qz::detail {

// Takes the thread's error information that belongs to a failure hr: its source and description.
// False when the thread holds none for hr (information of another failure is dropped).
bool takeErrorDetails(HRESULT hr, std::u16string& source, std::u16string& description);

} // namespace qz::detail
