// The message queue: posted messages from any thread, then the quit
// message, then timers. Getting a message waits in the idle wait.
#include <deque>
#include <mutex>

#include <platform/kernel.h>

#include "display/backend.h"
#include "user/user_internal.h"

namespace platform::user {
namespace {

std::mutex gMutex;
std::deque<MSG> gPosted;
bool gQuitPosted = false;
int gQuitCode = 0;
DWORD gLastMessageTime = 0;
thread_local int gSendDepth = 0;

bool windowMatches(HWND filter, HWND window) { return filter == 0 || filter == window; }

bool takePosted(MSG* msg, HWND window, UINT first, UINT last, bool remove) {
  std::lock_guard lock(gMutex);
  for (auto it = gPosted.begin(); it != gPosted.end(); ++it) {
    if (!windowMatches(window, it->hwnd) || !messageInFilter(it->message, first, last)) continue;
    *msg = *it;
    if (remove) gPosted.erase(it);
    return true;
  }
  if (gQuitPosted && messageInFilter(WM_QUIT, first, last)) {
    *msg = MSG{0, WM_QUIT, WPARAM(gQuitCode), 0, GetTickCount(), {0, 0}};
    if (remove) gQuitPosted = false;
    return true;
  }
  return false;
}

// Posted messages first, then input, then painting, then timers.
bool peek(MSG* msg, HWND window, UINT first, UINT last, bool remove) {
  bool found = takePosted(msg, window, first, last, remove);
  if (!found && takeInputMessage(msg, window, first, last, remove)) {
    found = true;
    if (remove) noteInputMessage(*msg);
  }
  // Input the platform handled itself (a click on a menu bar) may have posted.
  if (!found) found = takePosted(msg, window, first, last, remove);
  if (!found && messageInFilter(WM_PAINT, first, last)) found = takePaintMessage(msg, window, remove);
  if (!found) found = takeTimerMessage(msg, window, first, last, remove);
  if (found) gLastMessageTime = msg->time;
  return found;
}

}  // namespace

bool messageInFilter(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool anyPostedMessage() {
  std::lock_guard lock(gMutex);
  return !gPosted.empty() || gQuitPosted;
}

void postMessageFirst(const MSG& msg) {
  {
    std::lock_guard lock(gMutex);
    gPosted.push_front(msg);
  }
  wakeIdleWait();
}

void dropPostedMessages(HWND window) {
  std::lock_guard lock(gMutex);
  std::erase_if(gPosted, [window](const MSG& m) { return m.hwnd == window; });
}

}  // namespace platform::user

namespace user = platform::user;

PLATFORM_API BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !IsWindow(window)) return FALSE;
  {
    std::lock_guard lock(user::gMutex);
    user::gPosted.push_back(MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}});
  }
  user::wakeIdleWait();
  return TRUE;
}

PLATFORM_API LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = GetWindowProc(window);
  if (!procedure) return 0;
  ++user::gSendDepth;
  LRESULT result = procedure(window, message, wParam, lParam);
  --user::gSendDepth;
  return result;
}

PLATFORM_API BOOL InSendMessage(void) { return user::gSendDepth > 0; }

PLATFORM_API BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT flags) {
  if (!msg) return FALSE;
  platform::display::serviceBackend();
  user::pollWatches(0);
  return user::peek(msg, window, first, last, (flags & PM_REMOVE) != 0);
}

PLATFORM_API BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last) {
  if (!msg) return FALSE;
  for (;;) {
    user::pollWatches(0);
    if (user::peek(msg, window, first, last, true)) return msg->message != WM_QUIT;
    if (window || first || last) user::waitForNewActivity(window, first, last);
    else PlatformIdleWait(INFINITE);
  }
}

PLATFORM_API BOOL WaitMessage(void) {
  PlatformIdleWait(INFINITE);
  return TRUE;
}

PLATFORM_API void PostQuitMessage(int exitCode) {
  {
    std::lock_guard lock(user::gMutex);
    user::gQuitPosted = true;
    user::gQuitCode = exitCode;
  }
  user::wakeIdleWait();
}

PLATFORM_API DWORD GetMessageTime(void) { return user::gLastMessageTime; }

PLATFORM_API LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto procedure = reinterpret_cast<TIMERPROC>(msg->lParam);
    procedure(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (msg->message == WM_PAINT) {
    user::paintNow(msg->hwnd);
    return 0;
  }
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
