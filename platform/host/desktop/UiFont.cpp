#include "desktop/UiFont.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace qz::host::desktop {

void registerUiFont() {
    // A leading blank asks for the plain style of the family.
    Fl::set_font(uiFont, " DejaVu Sans Condensed");
}

int textWidth(const std::string& utf8, int size) {
    fl_font(uiFont, size);
    return static_cast<int>(fl_width(utf8.c_str()) + 0.999);
}

int lineHeight(int size) {
    fl_font(uiFont, size);
    return fl_height();
}

std::string labelText(const std::string& utf8) {
    std::string out;
    for (const char c : utf8) {
        out += c;
        if (c == '@') {
            out += '@';
        }
    }
    return out;
}

} // namespace qz::host::desktop
