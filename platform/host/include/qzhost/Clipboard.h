#pragma once
// The system clipboard, text only.

#include <string>
#include <string_view>

namespace qz::host {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void clear() = 0;
    virtual void setText(std::u16string_view text) = 0; // replaces what the clipboard holds
    virtual std::u16string text() = 0;                  // empty when it holds no text
};

} // namespace qz::host
