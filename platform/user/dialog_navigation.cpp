// The keyboard in dialogs (Tab, arrows in groups, Enter for the default
// button, Escape, mnemonics) and the dialog item helpers.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "user/dialog_internal.h"

namespace platform::user {
namespace {

LONG styleOf(HWND window) { return GetWindowLong(window, GWL_STYLE); }
bool usable(HWND w) { return (styleOf(w) & WS_VISIBLE) && !(styleOf(w) & WS_DISABLED); }

std::vector<HWND> controlsOf(HWND dialog) {
  std::vector<HWND> list;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) list.push_back(c);
  return list;
}

// The direct child of the dialog that holds `window` (a combo box's edit).
HWND dialogChildOf(HWND dialog, HWND window) {
  while (window && GetParent(window) != dialog) {
    if (!(styleOf(window) & WS_CHILD)) return 0;
    window = GetParent(window);
  }
  return window;
}

UINT dialogCode(HWND control, MSG* msg) {
  return UINT(SendMessage(control, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg)));
}

void pressButton(HWND dialog, HWND button) {
  UINT code = dialogCode(button, nullptr);
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    PostMessage(dialog, WM_COMMAND, WPARAM(GetDlgCtrlID(button)), MAKELPARAM(button, BN_CLICKED));
  } else {
    SetFocus(button);
    buttonChosenByKeyboard(button);
  }
}

char mnemonicOf(HWND control) {
  char text[256];
  GetWindowText(control, text, sizeof text);
  for (const char* p = text; *p; ++p)
    if (*p == '&' && p[1] && p[1] != '&') return char(std::toupper(static_cast<unsigned char>(p[1])));
    else if (*p == '&' && p[1] == '&') ++p;
  return 0;
}

bool handleMnemonic(HWND dialog, char c) {
  char wanted = char(std::toupper(static_cast<unsigned char>(c)));
  std::vector<HWND> list = controlsOf(dialog);
  for (size_t i = 0; i < list.size(); ++i) {
    HWND control = list[i];
    if (!usable(control) || mnemonicOf(control) != wanted) continue;
    if (styleOf(control) & SS_NOPREFIX) continue;
    UINT code = dialogCode(control, nullptr);
    if (code & DLGC_STATIC) {
      // A label gives the focus to the control after it.
      for (size_t j = i + 1; j < list.size(); ++j)
        if (usable(list[j]) && !(dialogCode(list[j], nullptr) & DLGC_STATIC)) {
          SetFocus(list[j]);
          if (dialogCode(list[j], nullptr) & DLGC_HASSETSEL) SendMessage(list[j], EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
          return true;
        }
      return true;
    }
    if (code & DLGC_BUTTON) {
      pressButton(dialog, control);
      return true;
    }
    SetFocus(control);
    return true;
  }
  return false;
}

void moveFocus(HWND target) {
  if (!target) return;
  SetFocus(target);
  if (dialogCode(target, nullptr) & DLGC_HASSETSEL) SendMessage(target, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

bool handleKeyDown(HWND dialog, MSG* msg, HWND control) {
  UINT code = control ? dialogCode(control, msg) : 0;
  if (code & DLGC_WANTMESSAGE) return false;
  bool shift = GetKeyState(VK_SHIFT) & 0x8000;
  switch (msg->wParam) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      moveFocus(GetNextDlgTabItem(dialog, control, shift));
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      HWND next = GetNextDlgGroupItem(dialog, control, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
      if (!next || next == control) return true;
      SetFocus(next);
      if (dialogCode(next, nullptr) & DLGC_RADIOBUTTON) buttonChosenByKeyboard(next);
      return true;
    }
    case VK_RETURN: {
      WORD id = IDOK;
      HWND button = 0;
      if (control && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        button = control;
        id = WORD(GetDlgCtrlID(control));
      } else if (LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0); HIWORD(def) == DC_HASDEFID) {
        id = LOWORD(def);
        button = GetDlgItem(dialog, id);
      }
      if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return true;
      }
      PostMessage(dialog, WM_COMMAND, id, MAKELPARAM(button, BN_CLICKED));
      return true;
    }
    case VK_ESCAPE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) return true;
      PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
      return true;
    }
    default: return false;
  }
}

// Key-ups and characters of the keys the dialog took for itself stay away
// from the controls.
bool swallowedKey(WPARAM key) {
  return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == '\t' || key == '\r' || key == 0x1B;
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

PLATFORM_API BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  HWND control = msg->hwnd == dialog ? 0 : dialogChildOf(dialog, msg->hwnd);
  switch (msg->message) {
    case WM_KEYDOWN:
      if (handleKeyDown(dialog, msg, msg->hwnd == dialog ? GetFocus() : control ? msg->hwnd : 0)) return TRUE;
      break;
    case WM_KEYUP:
      if (swallowedKey(msg->wParam) && !(dialogCode(msg->hwnd, msg) & DLGC_WANTMESSAGE)) return TRUE;
      break;
    case WM_CHAR: {
      UINT code = dialogCode(msg->hwnd, msg);
      if (code & DLGC_WANTMESSAGE) break;
      if (swallowedKey(msg->wParam) && !(code & DLGC_WANTALLKEYS)) return TRUE;
      if (!(code & (DLGC_WANTCHARS | DLGC_HASSETSEL)) && msg->wParam > ' ' && handleMnemonic(dialog, char(msg->wParam)))
        return TRUE;
      break;
    }
    case WM_SYSCHAR:
      if (handleMnemonic(dialog, char(msg->wParam))) return TRUE;
      break;
    default: break;
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

// The next control with WS_TABSTOP, wrapping around; disabled and hidden
// controls are passed over.
PLATFORM_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> list = controlsOf(dialog);
  size_t n = list.size();
  if (n == 0) return 0;
  control = dialogChildOf(dialog, control);
  size_t start = previous ? 0 : n - 1;
  for (size_t i = 0; i < n; ++i)
    if (list[i] == control) start = i;
  for (size_t step = 1; step <= n; ++step) {
    size_t i = previous ? (start + n - step) % n : (start + step) % n;
    if ((styleOf(list[i]) & WS_TABSTOP) && usable(list[i])) return list[i];
  }
  return control;
}

// The next control of the same group (a group starts at WS_GROUP), wrapping
// within the group.
PLATFORM_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> list = controlsOf(dialog);
  control = dialogChildOf(dialog, control);
  size_t at = list.size();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == control) at = i;
  if (at == list.size()) return 0;
  size_t first = at;
  while (first > 0 && !(styleOf(list[first]) & WS_GROUP)) --first;
  size_t last = at + 1;
  while (last < list.size() && !(styleOf(list[last]) & WS_GROUP)) ++last;
  size_t count = last - first, position = at - first;
  for (size_t step = 1; step <= count; ++step) {
    size_t i = first + (previous ? (position + count - step) % count : (position + step) % count);
    if (usable(list[i])) return list[i];
  }
  return control;
}

PLATFORM_API LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessage(control, message, wParam, lParam) : 0;
}

PLATFORM_API void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  if (HWND control = GetDlgItem(dialog, id)) SetWindowText(control, text);
}

PLATFORM_API int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int capacity) {
  if (buffer && capacity > 0) buffer[0] = '\0';
  HWND control = GetDlgItem(dialog, id);
  return control ? GetWindowText(control, buffer, capacity) : 0;
}

PLATFORM_API void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  if (isSigned) std::snprintf(text, sizeof text, "%d", int(int16_t(value)));
  else std::snprintf(text, sizeof text, "%u", unsigned(value));
  SetDlgItemText(dialog, id, text);
}

PLATFORM_API UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  char text[32];
  if (translated) *translated = FALSE;
  if (!GetDlgItemText(dialog, id, text, sizeof text)) return 0;
  const char* p = text;
  while (*p == ' ') ++p;
  char* end = nullptr;
  long value = std::strtol(p, &end, 10);
  while (end && *end == ' ') ++end;
  if (end == p || (end && *end) || (!isSigned && (value < 0 || value > 0xFFFF)) ||
      (isSigned && (value < -32768 || value > 32767)))
    return 0;
  if (translated) *translated = TRUE;
  return UINT(value);
}

PLATFORM_API void CheckDlgButton(HWND dialog, int id, UINT check) {
  SendDlgItemMessage(dialog, id, BM_SETCHECK, WPARAM(check), 0);
}

PLATFORM_API UINT IsDlgButtonChecked(HWND dialog, int id) {
  return UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

PLATFORM_API void CheckRadioButton(HWND dialog, int first, int last, int check) {
  for (int id = first; id <= last; ++id) SendDlgItemMessage(dialog, id, BM_SETCHECK, id == check ? 1 : 0, 0);
}
