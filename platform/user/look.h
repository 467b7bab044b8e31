// Drawing helpers for the platform's own look: bevels, arrows, frames and
// the system colour brushes, shared by the non-client area and the controls.
#pragma once

#include <platform/gdi.h>

namespace platform::user {

HBRUSH sysBrush(int colorIndex);
void fillColor(HDC dc, const RECT& r, int colorIndex);
void frameColor(HDC dc, const RECT& r, int colorIndex);
// A raised button face: black outline, white and grey bevel, face colour.
void drawButtonFace(HDC dc, RECT r, bool pressed, bool outline);
enum class Arrow { Up, Down, Left, Right };
void drawArrow(HDC dc, const RECT& r, Arrow direction, bool enabled);
// A scroll bar in a rectangle: arrows, the track and the thumb.
void drawScrollBarIn(HDC dc, const RECT& r, bool vertical, int minimum, int maximum, int position, bool enabled);
int scrollThumbSize(const RECT& r, bool vertical);
// The font a control was given, or the system font when it was given none.
HFONT controlFontOrDefault(HFONT font);

}  // namespace platform::user
