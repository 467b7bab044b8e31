// The rectangle helper the engine's callers lay windows out with.
#include <ftpcore.h>

FTPCORE_API void GETWINDOWRECTREL(HWND window, HWND parent, RECT* rect) {
  if (!rect) return;
  GetWindowRect(window, rect);
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  MapWindowPoints(0, parent, corners, 2);
  *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}
