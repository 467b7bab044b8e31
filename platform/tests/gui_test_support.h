// Helpers of the window manager tests: a dialog procedure that records
// commands, a responder that runs a test's steps inside a modal loop, and
// pumping.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <platform/display.h>
#include <platform/module.h>
#include <platform/user.h>

namespace guitest {

inline std::vector<WORD>& commands() {
  static std::vector<WORD> list;
  return list;
}

struct Notice {
  int id;
  int code;
  bool operator==(const Notice&) const = default;
};

inline std::vector<Notice>& notices() {
  static std::vector<Notice> list;
  return list;
}

// Records commands (button clicks, menus, accelerators: codes 0 and 1) and,
// apart, every notification; 1 and 2 end the dialog with their id.
inline BOOL CALLBACK recordingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) {
    notices().push_back({int(wParam), int(HIWORD(lParam))});
    if (HIWORD(lParam) > 1) return TRUE;
    commands().push_back(wParam);
    if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, wParam);
    return TRUE;
  }
  return FALSE;
}

// Runs `steps` when the next modal dialog waits for input.
class Responder {
 public:
  explicit Responder(std::function<void(HWND)> steps) : steps_(std::move(steps)) {
    previous_ = PlatformSetDialogResponder(&Responder::call, this);
  }
  ~Responder() { PlatformSetDialogResponder(previous_, nullptr); }
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  int calls() const { return calls_; }

 private:
  static void call(HWND dialog, void* self) {
    auto* responder = static_cast<Responder*>(self);
    ++responder->calls_;
    responder->steps_(dialog);
  }
  std::function<void(HWND)> steps_;
  PLATFORMDIALOGRESPONDER previous_ = nullptr;
  int calls_ = 0;
};

inline std::string textOf(HWND window) {
  char buffer[512] = "";
  GetWindowText(window, buffer, sizeof buffer);
  return buffer;
}

inline void pump() { PlatformPumpMessages(0); }

}  // namespace guitest
