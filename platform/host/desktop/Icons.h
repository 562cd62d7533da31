#pragma once
// The icons of the desktop windows, drawn by code: the error form's warning triangle and the
// four message-box icons. Each is a square of RGBA pixels in a small palette, so that it
// reads well at 16 and 32 pixels.

#include <cstdint>
#include <vector>

namespace qz::host::desktop {

enum class IconKind {
    Warning,     // red triangle, point up, white exclamation mark (the error form)
    Critical,    // red disc, white cross
    Question,    // blue disc, white question mark
    Exclamation, // yellow triangle, black exclamation mark
    Information, // blue disc, white "i"
};

struct Raster {
    int size = 0;
    std::vector<std::uint8_t> rgba; // size x size pixels, row by row, 4 bytes each
};

Raster drawIcon(IconKind kind, int size);

} // namespace qz::host::desktop
