// Timers: each falls due every `elapse` milliseconds and yields at most one
// WM_TIMER at a time; a late timer does not catch up on missed periods.
#include <algorithm>
#include <vector>

#include <platform/kernel.h>

#include "user/user_internal.h"

namespace platform::user {
namespace {

struct Timer {
  HWND window;
  UINT id;
  UINT elapse;
  TIMERPROC procedure;
  DWORD due;
};

std::vector<Timer> gTimers;
UINT gNextThreadTimerId = 1;

long remaining(const Timer& timer, DWORD now) { return long(int32_t(timer.due - now)); }

}  // namespace

void killWindowTimers(HWND window) {
  std::erase_if(gTimers, [window](const Timer& t) { return t.window == window; });
}

DWORD millisecondsToNextTimer() {
  DWORD now = GetTickCount();
  long nearest = -1;
  for (const Timer& timer : gTimers) {
    long left = std::max(0L, remaining(timer, now));
    if (nearest < 0 || left < nearest) nearest = left;
  }
  return nearest < 0 ? INFINITE : DWORD(nearest);
}

DWORD millisecondsToNextTimer(HWND window, UINT first, UINT last) {
  if (!messageInFilter(WM_TIMER, first, last)) return INFINITE;
  DWORD now = GetTickCount();
  long nearest = -1;
  for (const Timer& timer : gTimers) {
    if (window && timer.window != window) continue;
    long left = std::max(0L, remaining(timer, now));
    if (nearest < 0 || left < nearest) nearest = left;
  }
  return nearest < 0 ? INFINITE : DWORD(nearest);
}

bool takeTimerMessage(MSG* msg, HWND window, UINT first, UINT last, bool remove) {
  if (!messageInFilter(WM_TIMER, first, last)) return false;
  DWORD now = GetTickCount();
  Timer* earliest = nullptr;
  for (Timer& timer : gTimers) {
    if ((window && timer.window != window) || remaining(timer, now) > 0) continue;
    if (!earliest || remaining(timer, now) < remaining(*earliest, now)) earliest = &timer;
  }
  if (!earliest) return false;
  *msg = MSG{
      earliest->window, WM_TIMER, WPARAM(earliest->id), reinterpret_cast<LPARAM>(earliest->procedure), now, {0, 0}};
  if (remove) earliest->due = now + earliest->elapse;
  return true;
}

}  // namespace platform::user

using platform::user::gTimers;

PLATFORM_API UINT SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC procedure) {
  if (window && !IsWindow(window)) return 0;
  UINT period = std::max<UINT>(elapse, 1);
  DWORD due = GetTickCount() + period;
  if (window) {
    for (auto& timer : gTimers) {
      if (timer.window == window && timer.id == id) {
        timer = {window, id, period, procedure, due};
        return id ? id : 1;
      }
    }
  } else {
    id = platform::user::gNextThreadTimerId++;
    if (id == 0) id = platform::user::gNextThreadTimerId++;
  }
  gTimers.push_back({window, id, period, procedure, due});
  return id ? id : 1;
}

PLATFORM_API BOOL KillTimer(HWND window, UINT id) {
  auto found = std::find_if(gTimers.begin(), gTimers.end(),
                            [&](const auto& t) { return t.window == window && t.id == id; });
  if (found == gTimers.end()) return FALSE;
  gTimers.erase(found);
  return TRUE;
}
