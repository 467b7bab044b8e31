// Ending the session: every top-level window is asked, then told.
#include <platform/user.h>

#include <vector>

#include "user/user_internal.h"

PLATFORM_API BOOL PlatformEndSession(void) {
  // A window may go while it is asked or told: work on a copy.
  const std::vector<HWND> windows = platform::user::topLevelOrder();
  std::vector<HWND> asked;
  for (HWND window : windows) {
    if (!IsWindow(window)) continue;
    asked.push_back(window);
    if (SendMessage(window, WM_QUERYENDSESSION, 0, 0)) continue;
    for (HWND told : asked)
      if (IsWindow(told)) SendMessage(told, WM_ENDSESSION, FALSE, 0);
    return FALSE;
  }
  for (HWND told : asked)
    if (IsWindow(told)) SendMessage(told, WM_ENDSESSION, TRUE, 0);
  return TRUE;
}
