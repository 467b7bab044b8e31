// Answering boxes and dialogs in tests as a host without a screen would.
#pragma once

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <platform/display.h>
#include <platform/gdi.h>

namespace uikit::testing {

// Installs `answer` as the dialog responder for the object's lifetime.
class Responder {
 public:
  explicit Responder(std::function<void(HWND)> answer) : answer_(std::move(answer)) {
    previous_ = PlatformSetDialogResponder(&Responder::call, this);
  }
  ~Responder() { PlatformSetDialogResponder(previous_, nullptr); }
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;

 private:
  static void call(HWND dialog, void* self) { static_cast<Responder*>(self)->answer_(dialog); }
  std::function<void(HWND)> answer_;
  PLATFORMDIALOGRESPONDER previous_ = nullptr;
};

inline std::string textOf(HWND window) {
  char text[1100] = "";
  PlatformWindowText(window, text, sizeof text);
  return text;
}

inline std::string className(HWND window) {
  char name[64] = "";
  GetClassName(window, name, sizeof name);
  std::string lower(name);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The ids of a dialog's push buttons, left to right as created.
inline std::vector<int> buttonIds(HWND dialog) {
  std::vector<int> ids;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (className(c) == "button" && IsWindowVisible(c)) ids.push_back(GetDlgCtrlID(c));
  return ids;
}

inline RECT screenRect(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return r;
}

}  // namespace uikit::testing
