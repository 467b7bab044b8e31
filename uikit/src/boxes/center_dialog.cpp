// Centring one window over another, kept on the screen.
#include <algorithm>

#include <uikit.h>

UIKIT_API void QCENTERDIALOG(HWND window, HWND other) {
  if (!IsWindow(window)) return;
  RECT r, over;
  GetWindowRect(window, &r);
  if (IsWindow(other)) GetWindowRect(other, &over);
  else SetRect(&over, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  const int width = r.right - r.left, height = r.bottom - r.top;
  int x = over.left + (over.right - over.left - width) / 2;
  int y = over.top + (over.bottom - over.top - height) / 2;
  // The screen's far edge wins over its near one.
  x = std::min(std::max(x, 0), GetSystemMetrics(SM_CXSCREEN) - width);
  y = std::min(std::max(y, 0), GetSystemMetrics(SM_CYSCREEN) - height);
  SetWindowPos(window, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
