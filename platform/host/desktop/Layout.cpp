/*
 * Turns a form's description into pixel rectangles and then picks a font size for them.
 * placeControls adds up the offsets of nested frames, and its result is what fittingFontSize
 * checks captions against. Measuring is left to the functions passed in, so no toolkit is needed
 * here.
 */
#include "desktop/Layout.h"

#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"

namespace qz::host::desktop {

// Adding half a pixel (7) before the division rounds to the nearest pixel: 112 twips give 119 / 15
// = 7, 113 give 120 / 15 = 8.
int pixels(Twips twips) {
    return (twips + twipsPerPixel / 2) / twipsPerPixel;
}

// The result points into form.controls, so the form must outlive it and its controls must not be
// moved meanwhile.
std::vector<PlacedControl> placeControls(const FormDescription& form) {
    auto frameNamed = [&form](std::u16string_view name) -> const ControlDescription& {
        for (const ControlDescription& c : form.controls) {
            if (c.name == name && c.kind == ControlKind::Frame) {
                return c;
            }
        }
        throw qz::RuntimeError(qz::err::ObjectDoesntSupport, form.name,
                               u"The form has no frame named " + std::u16string(name));
    };
    std::vector<PlacedControl> placed;
    for (const ControlDescription& c : form.controls) {
        Twips left = c.left, top = c.top;
        // Frames may sit in frames; a chain longer than the form's controls is a loop.
        const ControlDescription* inside = &c;
        for (std::size_t depth = 0; !inside->container.empty(); ++depth) {
            // Two frames that contain each other are caught at the third step, when depth reaches
            // 2.
            if (depth == form.controls.size()) {
                throw qz::RuntimeError(qz::err::ObjectDoesntSupport, form.name,
                                       u"The frames of the form contain each other");
            }
            inside = &frameNamed(inside->container);
            // Offsets are summed in twips and rounded once: 100 inside 100 gives pixels(200) = 13,
            // where rounding each would give 7 + 7 = 14.
            left += inside->left;
            top += inside->top;
        }
        placed.push_back({&c, {pixels(left), pixels(top), pixels(c.width), pixels(c.height)}});
    }
    return placed;
}

int captionMargin(ControlKind kind) {
    switch (kind) {
    case ControlKind::CommandButton:
        return 8; // the 3-D border and a little air
    case ControlKind::Frame:
        return 16; // the caption starts after the frame's corner and needs room after it
    case ControlKind::Label:
    case ControlKind::TextBox:
        return 0;
    }
    return 0;
}

int fittingFontSize(const std::vector<PlacedControl>& controls, int largest, int smallest,
                    const std::function<int(const std::string&, int)>& width,
                    const std::function<int(int)>& height) {
    // The smallest size is returned without being measured, so at that size captions may still not
    // fit.
    for (int size = largest; size > smallest; --size) {
        bool fits = true;
        for (const PlacedControl& placed : controls) {
            const ControlDescription& c = *placed.control;
            if (c.kind == ControlKind::TextBox || c.caption.empty()) {
                continue; // a text box scrolls
            }
            // A caption 70 pixels wide on a 75-pixel button needs 70 + 8 = 78, so a smaller size
            // is tried.
            const bool tooWide = width(qz::toUtf8(c.caption), size) + captionMargin(c.kind) > placed.rect.w;
            const bool tooHigh = c.kind == ControlKind::CommandButton && height(size) + 4 > placed.rect.h;
            if (tooWide || tooHigh) {
                fits = false;
                break;
            }
        }
        if (fits) {
            return size;
        }
    }
    return smallest;
}

} // namespace qz::host::desktop
