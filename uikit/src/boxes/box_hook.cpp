#include "boxes/box_hook.h"

#include <algorithm>
#include <vector>

#include <platform/kernel.h>
#include <platform/module.h>
#include <uikit.h>

#include "boxes/button_sets.h"

namespace uikit {
namespace {

struct HookState {
  HHOOK hook = 0;
  int nesting = 0;
  std::vector<HWND> boxes;  // innermost last
};

HookState& state() {
  static HookState s;
  return s;
}

}  // namespace

void boxOpened(HWND box) {
  HookState& s = state();
  if (s.nesting++ == 0) s.hook = SetWindowsHookEx(WH_MSGFILTER, QMBHOOK, PlatformModuleInstance(), GetCurrentTask());
  s.boxes.push_back(box);
}

void boxClosed(HWND box) {
  HookState& s = state();
  auto it = std::find(s.boxes.begin(), s.boxes.end(), box);
  if (it == s.boxes.end()) return;
  s.boxes.erase(it);
  if (--s.nesting == 0 && s.hook) {
    UnhookWindowsHookEx(s.hook);
    s.hook = 0;
  }
}

}  // namespace uikit

UIKIT_API LRESULT QMBHOOK(int code, WPARAM wParam, LPARAM lParam) {
  uikit::HookState& s = uikit::state();
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (code >= 0 && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1 && !s.boxes.empty()) {
    HWND box = s.boxes.back();
    if (msg->hwnd == box || IsChild(box, msg->hwnd)) {
      SendMessage(box, WM_COMMAND, uikit::kHelpButton, 0);
      return 1;
    }
  }
  return CallNextHookEx(s.hook, code, wParam, lParam);
}
