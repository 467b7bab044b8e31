// Focus, activation and mouse capture.
#include "display/display_internal.h"
#include "user/user_internal.h"

namespace platform::user {
namespace {

HWND gFocus = 0;
HWND gActive = 0;
HWND gCapture = 0;

void setCaptionActive(HWND window, bool active) {
  Window* record = findWindow(window);
  if (!record) return;
  record->active = active;
  SendMessage(window, WM_NCACTIVATE, WPARAM(active ? 1 : 0), 0);
  if (Window* again = findWindow(window)) again->ncPaint = true;
}

}  // namespace

// When the active window goes away the next visible, enabled top-level
// window in z-order takes its place, its owner first.
void activateNext(HWND leaving) {
  if (gActive != leaving) return;
  HWND owner = GetWindow(leaving, GW_OWNER);
  HWND next = 0;
  if (owner && IsWindowVisible(owner) && IsWindowEnabled(owner)) next = owner;
  for (HWND top : topLevelOrder()) {
    if (next) break;
    if (top != leaving && IsWindowVisible(top) && IsWindowEnabled(top)) next = top;
  }
  gActive = 0;
  if (GetFocus() && topLevelOf(GetFocus()) == leaving) gFocus = 0;
  if (next) SetActiveWindow(next);
}

void windowGoing(HWND window) {
  if (gCapture == window) gCapture = 0;
  if (gFocus == window) gFocus = 0;
  if (gActive == window) activateNext(window);
  if (gActive == window) gActive = 0;
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API HWND GetFocus(void) { return IsWindow(gFocus) ? gFocus : 0; }
PLATFORM_API HWND GetActiveWindow(void) { return IsWindow(gActive) ? gActive : 0; }
PLATFORM_API HWND GetCapture(void) { return IsWindow(gCapture) ? gCapture : 0; }

PLATFORM_API HWND SetFocus(HWND window) {
  HWND previous = GetFocus();
  if (window && !IsWindow(window)) return 0;
  if (window == previous) return previous;
  if (window) {
    HWND top = topLevelOf(window);
    if (GetActiveWindow() != top) {
      SetActiveWindow(top);
      previous = GetFocus();
      if (previous == window) return previous;
    }
  }
  if (previous) SendMessage(previous, WM_KILLFOCUS, window, 0);
  if (window && !IsWindow(window)) return previous;
  gFocus = window;
  if (window) SendMessage(window, WM_SETFOCUS, previous, 0);
  return previous;
}

PLATFORM_API HWND SetActiveWindow(HWND window) {
  HWND previous = GetActiveWindow();
  if (window && (!IsWindow(window) || (GetWindowLong(window, GWL_STYLE) & WS_CHILD))) return 0;
  if (window == previous) return previous;
  if (previous) {
    setCaptionActive(previous, false);
    SendMessage(previous, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(window, IsIconic(window)));
  }
  gActive = window;
  if (!window) {
    gFocus = 0;
    return previous;
  }
  BringWindowToTop(window);
  setCaptionActive(window, true);
  SendMessage(window, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(previous, IsIconic(window)));
  return previous;
}

PLATFORM_API HWND SetCapture(HWND window) {
  HWND previous = GetCapture();
  gCapture = IsWindow(window) ? window : 0;
  return previous;
}

PLATFORM_API void ReleaseCapture(void) { gCapture = 0; }
