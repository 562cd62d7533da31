#pragma once
// Where the controls of a described form stand on the screen, in pixels, and which font
// size lets every caption fit its control.

#include "qzhost/Forms.h"

#include <functional>
#include <string>
#include <vector>

namespace qz::host::desktop {

inline constexpr int twipsPerPixel = 15; // 96 dots per inch

int pixels(Twips twips);

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

struct PlacedControl {
    const ControlDescription* control = nullptr;
    PixelRect rect; // in the client area: a control inside a frame is moved by the frame's place
};

// In the form's order. A container that is not a frame of the form is a qz::RuntimeError (438).
std::vector<PlacedControl> placeControls(const FormDescription& form);

// Room a caption needs beside its text in a control of this kind (both sides together).
int captionMargin(ControlKind kind);

// The largest size from `largest` down to `smallest` at which every caption fits its
// control; `smallest` when none does. `width(text, size)` measures a caption in pixels and
// `height(size)` the height of a line.
int fittingFontSize(const std::vector<PlacedControl>& controls, int largest, int smallest,
                    const std::function<int(const std::string&, int)>& width,
                    const std::function<int(int)>& height);

} // namespace qz::host::desktop
