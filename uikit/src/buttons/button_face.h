// The face the library's buttons and the spin share: the button colour in a
// dark frame, raised (light top and left, shadow bottom and right) or
// pressed (shadow top and left), and solid arrows on it.
#pragma once

#include <platform/gdi.h>
#include <platform/user.h>

namespace uikit {

// Draws the face over `rect` and returns the area left for its content,
// moved one pixel down and right when pressed so the content sinks with it.
RECT drawButtonFace(HDC dc, const RECT& rect, bool pressed);

enum class ArrowDirection { up, down, left, right };

// A solid triangle centred in `area`, its base at most `size` pixels, in
// the button text colour (the shadow colour when disabled).
void drawArrow(HDC dc, const RECT& area, ArrowDirection direction, int size, bool enabled);

// The window's client point of a mouse message.
inline POINT mousePoint(LPARAM lParam) { return POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}; }

}  // namespace uikit
