// What the show and transfer buttons share: pressed by the left button
// (sunken while the mouse stays over it) or by the space bar, they send
// BN_CLICKED to the parent when released over themselves. Each draws its
// own content on the common face.
#pragma once

#include <platform/gdi.h>
#include <platform/user.h>

namespace uikit::buttons {

// Draws the content of `button` in `area` (the face is already drawn);
// the caption is the window text.
using DrawContent = void (*)(HWND button, HDC dc, const RECT& area, bool enabled);

LRESULT pushButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam, DrawContent draw);

// The window text drawn centred on one line in `area`.
void drawCaption(HWND button, HDC dc, const RECT& area, bool enabled);

}  // namespace uikit::buttons
