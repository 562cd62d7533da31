#pragma once
// Callers join paths with "\"; the file layer turns each "\" into "/" and changes nothing
// else: no folder is created, nothing is normalised ("a\\b" stays two separators).

#include <string>
#include <string_view>

namespace qz::host {

std::u16string nativePath(std::u16string_view path);

} // namespace qz::host
