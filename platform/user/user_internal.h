// What the parts of the window manager share inside the platform.
#pragma once

#include <platform/user.h>

#include <string>
#include <vector>

namespace platform::user {

struct WindowClass {
  std::string name;  // as registered; compared without regard to case
  WNDCLASS info{};
  std::string menuName;
  std::vector<BYTE> extra;
};

struct Window {
  HWND handle = 0;
  WindowClass* windowClass = nullptr;
  WNDPROC procedure = nullptr;
  HWND parent = 0;
  HWND owner = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  WORD id = 0;
  HINSTANCE instance = 0;
  std::string text;
  RECT rect{};  // in the parent's client coordinates
  std::vector<BYTE> extra;
  std::vector<HWND> children;  // top of the z-order first
  bool destroying = false;
};

// Windows are only touched on the queue's thread; IsWindow is safe anywhere.
Window* findWindow(HWND window);
WindowClass* findClass(LPCSTR name, HINSTANCE instance);
bool classInUse(const WindowClass* windowClass);

// The queue and its timers.
void killWindowTimers(HWND window);
void dropPostedMessages(HWND window);
bool timerDue(HWND window, UINT first, UINT last);
// Milliseconds until the earliest timer falls due; INFINITE when none.
DWORD millisecondsToNextTimer();
bool takeTimerMessage(MSG* msg, HWND window, UINT first, UINT last, bool remove);

// The idle wait's pieces.
void wakeIdleWait();
bool anyPostedMessage();
void pollWatches(int timeoutMs);

bool messageInFilter(UINT message, UINT first, UINT last);

}  // namespace platform::user
