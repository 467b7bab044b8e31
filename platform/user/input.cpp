// Keyboard and mouse input: the input queue, key state, double clicks,
// translation of keys to characters, and mouse routing.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <strings.h>

#include <platform/codepages.h>
#include <platform/kernel.h>

#include "user/user_internal.h"

namespace platform::user {
namespace {

std::deque<InputEvent> gInput;
std::array<BYTE, 256> gKeyDown{};
std::array<BYTE, 256> gKeyToggled{};
POINT gCursor{0, 0};
UINT gLastKeyDown = 0;

struct LastClick {
  HWND window = 0;
  DWORD time = 0;
  POINT at{0, 0};
  bool armed = false;
  int hit = HTCLIENT;  // the part clicked: a double click stays on one part
} gLastClick;

constexpr DWORD kDoubleClickTime = 500;

// The wheel waits in the input queue under a number of its own, so that it
// keeps its order with the clicks and keys around it.
constexpr UINT kWheelInput = WM_MOUSELAST + 1;

bool isKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }
bool isMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

bool pointIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Alt and F10 are system keys, with or without the Alt flag.
bool isSystemKey(const InputEvent& e) {
  bool key = e.message == WM_KEYDOWN || e.message == WM_KEYUP;
  return key && (e.wParam == VK_MENU || e.wParam == VK_F10);
}

// Keys: the focus window, or the active window with the system variants.
bool bindKey(const InputEvent& e, MSG* msg) {
  HWND focus = GetFocus();
  UINT message = e.message;
  bool alt = (e.lParam & (1L << 29)) != 0;
  if (!focus || alt || isSystemKey(e)) {
    if (!focus) focus = GetActiveWindow();
    if (message == WM_KEYDOWN) message = WM_SYSKEYDOWN;
    else if (message == WM_KEYUP) message = WM_SYSKEYUP;
    else if (message == WM_CHAR) message = WM_SYSCHAR;
  }
  if (!focus) return false;
  *msg = MSG{focus, message, e.wParam, e.lParam, GetTickCount(), gCursor};
  return true;
}

WPARAM mouseKeys(const InputEvent& e) {
  WPARAM keys = e.wParam & (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL);
  if (gKeyDown[VK_SHIFT]) keys |= MK_SHIFT;
  if (gKeyDown[VK_CONTROL]) keys |= MK_CONTROL;
  return keys;
}

enum class MouseBinding { Client, NonClient, Dropped };

MouseBinding bindMouse(const InputEvent& e, MSG* msg, HWND* window) {
  HWND target = GetCapture();
  if (!target) target = WindowFromPoint(e.screen);
  *window = target;
  if (!target) return MouseBinding::Dropped;
  if (!GetCapture()) {
    if (!IsWindowEnabled(target) || !IsWindowEnabled(topLevelOf(target))) return MouseBinding::Dropped;
    POINT origin = clientScreenOrigin(target);
    RECT client;
    GetClientRect(target, &client);
    client = gdi::offsetRect(client, origin.x, origin.y);
    if (!pointIn(client, e.screen)) return MouseBinding::NonClient;
  }
  POINT local = e.screen;
  ScreenToClient(target, &local);
  *msg = MSG{target, e.message, mouseKeys(e), MAKELPARAM(local.x, local.y), GetTickCount(), e.screen};
  return MouseBinding::Client;
}

// The client area asks for double clicks with CS_DBLCLKS; the non-client
// area always has them (a double click on a caption maximises).
void detectDoubleClick(MSG* msg, bool nonClient) {
  UINT down = nonClient ? WM_NCLBUTTONDOWN : WM_LBUTTONDOWN;
  if (msg->message != down) return;
  int hit = nonClient ? int(int16_t(msg->wParam)) : HTCLIENT;
  Window* record = findWindow(msg->hwnd);
  bool wants = record && (nonClient || (record->windowClass->info.style & CS_DBLCLKS));
  bool near = std::abs(msg->pt.x - gLastClick.at.x) <= 4 && std::abs(msg->pt.y - gLastClick.at.y) <= 4;
  if (wants && gLastClick.armed && gLastClick.window == msg->hwnd && gLastClick.hit == hit && near &&
      DWORD(msg->time - gLastClick.time) <= kDoubleClickTime) {
    msg->message = nonClient ? WM_NCLBUTTONDBLCLK : WM_LBUTTONDBLCLK;
    gLastClick.armed = false;
    return;
  }
  gLastClick = {msg->hwnd, msg->time, msg->pt, true, hit};
}

// Mouse input over the non-client area becomes its WM_NC message, with the
// part the window's WM_NCHITTEST names and the point on the screen.
UINT nonClientMessage(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE: return WM_NCMOUSEMOVE;
    case WM_LBUTTONDOWN: return WM_NCLBUTTONDOWN;
    case WM_LBUTTONUP: return WM_NCLBUTTONUP;
    case WM_RBUTTONDOWN: return WM_NCRBUTTONDOWN;
    case WM_RBUTTONUP: return WM_NCRBUTTONUP;
    default: return 0;
  }
}

bool bindNonClient(const InputEvent& e, HWND window, MSG* msg) {
  UINT message = nonClientMessage(e.message);
  if (!message || !IsWindow(window)) return false;
  LPARAM at = MAKELPARAM(e.screen.x, e.screen.y);
  LRESULT hit = SendMessage(window, WM_NCHITTEST, 0, at);
  if (!IsWindow(window)) return false;
  *msg = MSG{window, message, WPARAM(hit), at, GetTickCount(), e.screen};
  return true;
}

// A click activates its top-level window unless the window answers
// WM_MOUSEACTIVATE with "no activation" (3 or 4), as a dropped list does.
void activateOnClick(HWND window) {
  HWND top = topLevelOf(window);
  if (GetActiveWindow() == top || !IsWindowEnabled(top)) return;
  LRESULT answer = SendMessage(window, WM_MOUSEACTIVATE, top, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  if (answer == 3 || answer == 4) return;
  SetActiveWindow(top);
}

// A window with a vertical scroll bar scrolls, and so do a list box and a
// multi-line edit without one, as their arrow keys would.
bool scrollsVertically(HWND window) {
  DWORD style = GetWindowLong(window, GWL_STYLE);
  if (style & WS_VSCROLL) return true;
  char name[16] = "";
  GetClassName(window, name, sizeof name);
  return strcasecmp(name, "listbox") == 0 || (strcasecmp(name, "edit") == 0 && (style & ES_MULTILINE));
}

void turnWheel(const InputEvent& e) {
  HWND target = WindowFromPoint(e.screen);
  while (target && !scrollsVertically(target))
    target = (GetWindowLong(target, GWL_STYLE) & WS_CHILD) ? GetParent(target) : 0;
  if (!target || !IsWindowEnabled(target)) return;
  int notches = int16_t(e.wParam);
  WPARAM code = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
  for (int i = 0; i < kWheelLines * std::abs(notches) && IsWindow(target); ++i)
    SendMessage(target, WM_VSCROLL, code, MAKELPARAM(0, 0));
  if (IsWindow(target)) SendMessage(target, WM_VSCROLL, SB_ENDSCROLL, MAKELPARAM(0, 0));
}

}  // namespace

void queueInput(const InputEvent& event) {
  gInput.push_back(event);
  wakeIdleWait();
}

void queueHostText(const char* utf8) {
  char ansi[256];
  int length = PlatformUtf8ToAnsi(utf8, ansi, sizeof ansi);
  for (int i = 0; i < length; ++i) gInput.push_back({WM_CHAR, WPARAM(static_cast<unsigned char>(ansi[i])), 1, {0, 0}});
  wakeIdleWait();
}

void queueWheel(POINT screen, int notches) {
  if (notches == 0) return;
  queueInput({kWheelInput, WPARAM(int16_t(std::clamp(notches, -100, 100))), 0, screen});
}

bool anyInputPending() { return !gInput.empty(); }

bool takeInputMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  while (!gInput.empty()) {
    InputEvent e = gInput.front();
    if (isKeyMessage(e.message)) {
      MSG bound;
      if (!bindKey(e, &bound)) {
        gInput.pop_front();
        continue;
      }
      if ((filter && bound.hwnd != filter) || !messageInFilter(bound.message, first, last)) return false;
      if (remove) gInput.pop_front();
      *msg = bound;
      return true;
    }
    if (!isMouseMessage(e.message)) {
      gInput.pop_front();
      if (e.message == kWheelInput && remove) turnWheel(e);
      continue;
    }
    MSG bound;
    HWND window = 0;
    MouseBinding binding = bindMouse(e, &bound, &window);
    if (binding == MouseBinding::NonClient) {
      if (!bindNonClient(e, window, &bound)) {
        gInput.pop_front();
        continue;
      }
      bool wanted = (!filter || bound.hwnd == filter) && messageInFilter(bound.message, first, last);
      if (!remove) {
        if (wanted) *msg = bound;
        return wanted;
      }
      gInput.pop_front();
      gCursor = e.screen;
      // A loop that leaves it out does not lose it: it waits, posted, for
      // the next loop that takes it.
      if (!wanted) {
        PostMessage(bound.hwnd, bound.message, bound.wParam, bound.lParam);
        return false;
      }
      if (e.message == WM_LBUTTONDOWN || e.message == WM_RBUTTONDOWN) activateOnClick(window);
      if (e.message == WM_MOUSEMOVE && IsWindow(window))
        SendMessage(window, WM_SETCURSOR, window, MAKELPARAM(WORD(int16_t(bound.wParam)), WM_MOUSEMOVE));
      detectDoubleClick(&bound, true);
      if (!IsWindow(bound.hwnd)) continue;
      *msg = bound;
      return true;
    }
    if (binding != MouseBinding::Client) {
      gInput.pop_front();
      gCursor = e.screen;
      if (e.message == WM_LBUTTONDOWN && window) MessageBeep(0);
      continue;
    }
    if ((filter && bound.hwnd != filter) || !messageInFilter(bound.message, first, last)) return false;
    if (!remove) {
      *msg = bound;
      return true;
    }
    gInput.pop_front();
    gCursor = e.screen;
    if (bound.message == WM_LBUTTONDOWN || bound.message == WM_RBUTTONDOWN) activateOnClick(bound.hwnd);
    if (bound.message == WM_MOUSEMOVE && IsWindow(bound.hwnd))
      SendMessage(bound.hwnd, WM_SETCURSOR, bound.hwnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    detectDoubleClick(&bound, false);
    *msg = bound;
    return true;
  }
  return false;
}

void noteInputMessage(const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!(msg.lParam & (1L << 30))) gLastKeyDown = UINT(msg.wParam & 0xFF);
      if (!gKeyDown[msg.wParam & 0xFF]) gKeyToggled[msg.wParam & 0xFF] ^= 1;
      gKeyDown[msg.wParam & 0xFF] = 1;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP: gKeyDown[msg.wParam & 0xFF] = 0; break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      gKeyDown[VK_LBUTTON] = 1;
      gLastKeyDown = 0;
      break;
    case WM_LBUTTONUP: gKeyDown[VK_LBUTTON] = 0; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      gKeyDown[VK_RBUTTON] = 1;
      gLastKeyDown = 0;
      break;
    case WM_RBUTTONUP: gKeyDown[VK_RBUTTON] = 0; break;
    default: break;
  }
}

namespace {

constexpr char kShiftedDigits[] = ")!@#$%^&*(";
struct OemKey {
  UINT vk;
  char plain;
  char shifted;
};
constexpr OemKey kOemKeys[] = {{0xBA, ';', ':'},  {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'},
                               {0xBE, '.', '>'},  {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'},
                               {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'}};

int charForKey(UINT vk, bool shift, bool control) {
  if (vk >= 'A' && vk <= 'Z') return control ? int(vk - 'A' + 1) : shift ? int(vk) : int(vk - 'A' + 'a');
  if (control) return -1;
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : int(vk);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    default: break;
  }
  for (const OemKey& key : kOemKeys)
    if (key.vk == vk) return shift ? key.shifted : key.plain;
  return -1;
}

}  // namespace

bool keyForChar(unsigned char c, UINT* virtualKey, bool* shift) {
  for (UINT vk = 0; vk < 256; ++vk)
    for (bool s : {false, true})
      if (charForKey(vk, s, false) == c) {
        *virtualKey = vk;
        *shift = s;
        return true;
      }
  return false;
}

UINT lastKeyDown() { return gLastKeyDown; }

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  int c = charForKey(msg->wParam, gKeyDown[VK_SHIFT] != 0, gKeyDown[VK_CONTROL] != 0);
  if (c < 0) return FALSE;
  // The host's own text event types it, in the person's keyboard layout.
  bool hostTypes = (msg->lParam & kHostTypesCharacter) && msg->message == WM_KEYDOWN && c >= ' ';
  if (hostTypes) return FALSE;
  UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  postMessageFirst(MSG{msg->hwnd, message, WPARAM(c), msg->lParam, msg->time, msg->pt});
  return TRUE;
}

PLATFORM_API int GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  int state = gKeyToggled[size_t(virtualKey)] ? 1 : 0;
  if (gKeyDown[size_t(virtualKey)]) state |= int(int16_t(0xFF80));
  return state;
}

PLATFORM_API int GetAsyncKeyState(int virtualKey) {
  return virtualKey >= 0 && virtualKey <= 255 && gKeyDown[size_t(virtualKey)] ? int(int16_t(0x8000)) : 0;
}

PLATFORM_API void GetCursorPos(POINT* point) {
  if (point) *point = gCursor;
}

PLATFORM_API void SetCursorPos(int x, int y) { gCursor = {x, y}; }

PLATFORM_API UINT GetDoubleClickTime(void) { return kDoubleClickTime; }
