// A top-level window that holds controls under test and records the
// notifications they send it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <platform/display.h>
#include <platform/gdi.h>
#include <platform/module.h>
#include <platform/shell.h>
#include <uikit.h>

namespace uikit::testing {

struct Notification {
  int id;
  WORD low;  // the control's window, or a drag handle
  WORD code;
  bool operator==(const Notification&) const = default;
};

inline std::vector<Notification>& notifications() {
  static std::vector<Notification> list;
  return list;
}

// What the host does when a notification arrives (before it returns), for
// parents that ask the control while it waits.
inline std::function<void(const Notification&)>& onNotification() {
  static std::function<void(const Notification&)> action;
  return action;
}

// The WM_VSCROLL messages the host got: the code and the sender's window.
struct Scroll {
  WORD code;
  WORD window;
  bool operator==(const Scroll&) const = default;
};

inline std::vector<Scroll>& scrolls() {
  static std::vector<Scroll> list;
  return list;
}

inline HDROP& lastShellDrop() {
  static HDROP drop = 0;
  return drop;
}

inline LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    Notification n{int(wParam), LOWORD(lParam), HIWORD(lParam)};
    notifications().push_back(n);
    if (onNotification()) onNotification()(n);
    return 0;
  }
  if (message == WM_DROPFILES) {
    lastShellDrop() = HDROP(wParam);
    return 0;
  }
  if (message == WM_VSCROLL) {
    scrolls().push_back({WORD(wParam), HIWORD(lParam)});
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class ControlHost {
 public:
  ControlHost(int x = 20, int y = 20, int width = 400, int height = 300) {
    WNDCLASS wc{};
    wc.lpfnWndProc = hostProc;
    wc.hInstance = PlatformModuleInstance();
    wc.lpszClassName = "uikittesthost";
    RegisterClass(&wc);
    window_ = CreateWindow("uikittesthost", "host", WS_POPUP | WS_VISIBLE, x, y, width, height, 0, 0,
                           PlatformModuleInstance(), nullptr);
    notifications().clear();
    scrolls().clear();
    onNotification() = nullptr;
    lastShellDrop() = 0;
  }
  ~ControlHost() {
    onNotification() = nullptr;
    if (lastShellDrop()) DragFinish(lastShellDrop());
    DestroyWindow(window_);
  }
  ControlHost(const ControlHost&) = delete;
  ControlHost& operator=(const ControlHost&) = delete;

  HWND window() const { return window_; }
  HWND add(const char* className, const char* text, DWORD style, int id, int x, int y, int width, int height) const {
    return CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, window_, HMENU(id),
                        PlatformModuleInstance(), nullptr);
  }
  // The codes that control `id` sent, in order.
  static std::vector<WORD> codesOf(int id) {
    std::vector<WORD> codes;
    for (const Notification& n : notifications())
      if (n.id == id) codes.push_back(n.code);
    return codes;
  }

 private:
  HWND window_ = 0;
};

inline void pump() { PlatformPumpMessages(0); }

}  // namespace uikit::testing
