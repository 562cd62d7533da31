#pragma once
// The font of the desktop windows. The forms were laid out for the 8-point system font of
// their platform, about 11 pixels high and narrow; a condensed sans serif of 11 pixels
// comes closest, and a form whose captions still do not fit gets a smaller size.

#include <FL/Enumerations.H>
#include <string>

namespace qz::host::desktop {

inline constexpr Fl_Font uiFont = FL_FREE_FONT;
inline constexpr int uiFontSize = 11;
inline constexpr int smallestFontSize = 8;

// Gives uiFont its face; call once the display is open.
void registerUiFont();

int textWidth(const std::string& utf8, int size);
int lineHeight(int size);

// A caption for a toolkit label: "@" would start a symbol there, so it is doubled.
std::string labelText(const std::string& utf8);

} // namespace qz::host::desktop
