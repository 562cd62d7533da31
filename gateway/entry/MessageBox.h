#pragma once
// The entry class's message boxes: an OK button, and the library's name where the box has no
// title of its own.

#include "frame/LibraryName.h"
#include "qzhost/Services.h"

#include <string>

namespace qz::gateway {

inline void showMessage(std::u16string text, host::MessageIcon icon = host::MessageIcon::None,
                        std::u16string title = std::u16string(vortak::libraryName)) {
    host::services().messageBoxes().show(
        {std::move(text), std::move(title), icon, host::MessageButtons::Ok, 0});
}

} // namespace qz::gateway
