#pragma once
// The event blocks of WriteEvent and the level filter that decides which are written.

#include "qzcom/Types.h"

#include <string>
#include <string_view>

namespace lumvek {

// The block for an event of errorType under logLevel: four lines joined by CR LF, the last a
// row of 60 underscores without a line end; empty when the level does not admit the event.
// `now` is the date text of the first line.
std::u16string eventBlock(SHORT logLevel, SHORT errorType, std::u16string_view now,
                          std::u16string_view errorcode, std::u16string_view msg);

// Whether any block would be written for errorType under logLevel.
bool levelAdmits(SHORT logLevel, SHORT errorType);

} // namespace lumvek
