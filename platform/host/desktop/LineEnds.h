#pragma once
// Line ends between the system's texts (CR LF) and the desktop's (LF: the toolkit's and the
// X clipboard's).

#include <string>

namespace qz::host::desktop {

// CR LF and lone CR become LF.
std::string withLineFeeds(std::string text);
// Each LF not preceded by CR gets one.
std::u16string withCarriageReturns(const std::u16string& text);

} // namespace qz::host::desktop
