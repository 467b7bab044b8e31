// The test interface: finding windows, reading them, and input that goes
// through the queue the way a person's would.
#include <strings.h>

#include <cstring>
#include <string>

#include "display/display_internal.h"
#include "user/dialog_internal.h"

namespace platform::display {
namespace {

std::string withoutMnemonics(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

bool matches(HWND window, LPCSTR className, int id, LPCSTR text) {
  char buffer[256];
  if (className) {
    GetClassName(window, buffer, sizeof buffer);
    if (strcasecmp(buffer, className) != 0) return false;
  }
  if (id != -1 && GetDlgCtrlID(window) != id) return false;
  if (text) {
    std::string own(size_t(std::max(0, GetWindowTextLength(window))) + 1, '\0');
    GetWindowText(window, own.data(), int(own.size()));
    own.resize(std::strlen(own.c_str()));
    if (own != text && withoutMnemonics(own) != text) return false;
  }
  return true;
}

HWND search(HWND window, LPCSTR className, int id, LPCSTR text) {
  if (matches(window, className, id, text)) return window;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (HWND found = search(child, className, id, text)) return found;
  return 0;
}

void mouse(UINT message, HWND window, int x, int y, UINT keys) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  user::queueInput({message, WPARAM(keys), 0, p});
}

void key(UINT message, UINT vk, LPARAM flags) { user::queueInput({message, WPARAM(vk), flags, {0, 0}}); }

constexpr LPARAM kAlt = 1L << 29;
constexpr LPARAM kRepeat = 1L << 30;
constexpr LPARAM kRelease = (1L << 30) | (1L << 31);

void modifiers(UINT modifiers, bool down) {
  LPARAM flags = down ? 1 : (1 | kRelease);
  if (modifiers & MK_SHIFT) key(down ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT, flags);
  if (modifiers & MK_CONTROL) key(down ? WM_KEYDOWN : WM_KEYUP, VK_CONTROL, flags);
}

}  // namespace
}  // namespace platform::display

using namespace platform::display;

PLATFORM_API HWND PlatformFindWindow(HWND root, LPCSTR className, int id, LPCSTR text) {
  if (root) return IsWindow(root) ? search(root, className, id, text) : 0;
  for (HWND top : std::vector<HWND>(platform::user::topLevelOrder()))
    if (HWND found = search(top, className, id, text)) return found;
  return 0;
}

// Dialog windows take their keys through IsDialogMessage, as a program's
// own loop would hand them.
PLATFORM_API int PlatformPumpMessages(int limit) {
  if (limit <= 0) limit = 10000;
  int handled = 0;
  MSG msg;
  while (handled < limit && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    ++handled;
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      break;
    }
    // Inside a modal dialog its loop would offer each message to the
    // message filters first (the help keys of boxes and dialogs).
    if (PlatformActiveModalDialog() && CallMsgFilter(&msg, MSGF_DIALOGBOX)) continue;
    HWND top = msg.hwnd ? platform::user::topLevelOf(msg.hwnd) : 0;
    if (top && platform::user::isDialog(top) && IsDialogMessage(top, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return handled;
}

PLATFORM_API void PlatformMouseDown(HWND window, int x, int y, UINT keys) {
  mouse(WM_LBUTTONDOWN, window, x, y, keys | MK_LBUTTON);
}
PLATFORM_API void PlatformMouseUp(HWND window, int x, int y, UINT keys) { mouse(WM_LBUTTONUP, window, x, y, keys); }
PLATFORM_API void PlatformMouseMove(HWND window, int x, int y, UINT keys) { mouse(WM_MOUSEMOVE, window, x, y, keys); }

PLATFORM_API void PlatformClickAt(HWND window, int x, int y, UINT keys) {
  if (!IsWindow(window)) return;
  modifiers(keys, true);
  PlatformMouseMove(window, x, y, keys);
  PlatformMouseDown(window, x, y, keys);
  PlatformMouseUp(window, x, y, keys);
  modifiers(keys, false);
}

PLATFORM_API void PlatformClick(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  PlatformClickAt(window, r.right / 2, r.bottom / 2, 0);
}

PLATFORM_API void PlatformDoubleClickAt(HWND window, int x, int y) {
  PlatformClickAt(window, x, y, 0);
  PlatformClickAt(window, x, y, 0);
}

PLATFORM_API void PlatformPressKey(UINT virtualKey, UINT mods) {
  bool alt = (mods & 0x10) != 0;
  modifiers(mods, true);
  key(WM_KEYDOWN, virtualKey, 1 | (alt ? kAlt : 0));
  key(WM_KEYUP, virtualKey, 1 | kRelease | (alt ? kAlt : 0));
  modifiers(mods, false);
}

PLATFORM_API void PlatformHoldKey(UINT virtualKey, int repeats) {
  key(WM_KEYDOWN, virtualKey, 1);
  for (int i = 0; i < repeats; ++i) key(WM_KEYDOWN, virtualKey, 1 | kRepeat);
  key(WM_KEYUP, virtualKey, 1 | kRelease);
}

PLATFORM_API void PlatformTypeText(LPCSTR text) {
  for (; text && *text; ++text) {
    UINT vk = 0;
    bool shift = false;
    if (platform::user::keyForChar(static_cast<unsigned char>(*text), &vk, &shift)) {
      PlatformPressKey(vk, shift ? MK_SHIFT : 0);
    } else {
      key(WM_CHAR, static_cast<unsigned char>(*text), 1);
    }
  }
}

PLATFORM_API void PlatformTypeHostText(LPCSTR utf8) { platform::user::queueHostText(utf8 ? utf8 : ""); }

PLATFORM_API void PlatformTurnWheel(HWND window, int x, int y, int notches) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  platform::user::queueWheel(p, notches);
}

// A password edit shows its stars and a list box its chosen (or caret) row.
PLATFORM_API int PlatformWindowText(HWND window, LPSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  buffer[0] = '\0';
  char name[16] = "";
  GetClassName(window, name, sizeof name);
  std::string text;
  if (strcasecmp(name, "listbox") == 0) {
    LRESULT row = SendMessage(window, LB_GETCURSEL, 0, 0);
    LRESULT length = row >= 0 ? SendMessage(window, LB_GETTEXTLEN, WPARAM(row), 0) : -1;
    if (length >= 0 && (GetWindowLong(window, GWL_STYLE) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) == 0) {
      text.resize(size_t(length) + 1);
      SendMessage(window, LB_GETTEXT, WPARAM(row), reinterpret_cast<LPARAM>(text.data()));
      text.resize(size_t(length));
    }
  } else {
    text.resize(size_t(std::max(0, GetWindowTextLength(window))) + 1);
    GetWindowText(window, text.data(), int(text.size()));
    text.resize(std::strlen(text.c_str()));
    char star = strcasecmp(name, "edit") == 0 ? char(SendMessage(window, EM_GETPASSWORDCHAR, 0, 0)) : 0;
    if (star) text.assign(text.size(), star);
  }
  size_t length = std::min(text.size(), size_t(capacity - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return int(length);
}
