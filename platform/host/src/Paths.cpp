/*
 * Turns each backslash into a slash; drive letters and case stay as they are.
 */
#include "qzhost/Paths.h"

#include <algorithm>

namespace qz::host {

std::u16string nativePath(std::u16string_view path) {
    std::u16string native(path);
    std::replace(native.begin(), native.end(), u'\\', u'/');
    return native;
}

} // namespace qz::host
