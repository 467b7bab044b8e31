// What the window manager and the drawing code ask of the display.
#pragma once

#include <platform/display.h>

#include "gdi/gdi_internal.h"

namespace platform::display {

const PLATFORMDISPLAYMETRICS& metrics();

// The surface of a top-level window, made or resized to the window's size
// (a resized surface keeps what fits and asks for a repaint).
gdi::SurfacePtr windowSurface(HWND topLevel, int width, int height);
void dropWindowSurface(HWND topLevel);
// The desktop behind every window, the size of the screen.
gdi::SurfacePtr desktopSurface();

// The innermost modal loop and the responders.
void enterModal(HWND dialog);
void leaveModal(HWND dialog);
void offerToResponder(HWND dialog);
UINT askMenuResponder(HMENU menu, HWND owner);

}  // namespace platform::display
