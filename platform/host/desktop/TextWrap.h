#pragma once
// Long words in a message box: the toolkit wraps a text at its blanks only, so a word wider
// than the text's room (a long path) would run past the window's edge.

#include <functional>
#include <string>
#include <string_view>

namespace qz::host::desktop {

// The text with each word wider than `width` broken into pieces that fit, one to a line (at
// least one character each); everything else as it was. `measure` gives a text's width.
std::string breakLongWords(const std::string& utf8, int width,
                           const std::function<int(std::string_view)>& measure);

} // namespace qz::host::desktop
