// The edit field of simple and drop-down combo boxes: an ordinary edit whose
// list keys (arrows, pages, F4, Alt+arrows, and Enter and Escape while the
// list is dropped) go to the combo box, so a person can choose from the
// list without leaving the field.
#include "user/combo_internal.h"
#include "user/control_support.h"

namespace platform::user {
namespace {

// The id the field has in every combo box.
constexpr int kFieldId = 1001;

WNDPROC& editClassProc() {
  static WNDPROC proc = nullptr;
  return proc;
}

bool keyForCombo(HWND combo, WPARAM key) {
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_F4: return true;
    case VK_RETURN:
    case VK_ESCAPE: return comboDropped(combo);
    default: return false;
  }
}

LRESULT CALLBACK fieldProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND combo = GetParent(edit);
  WNDPROC base = editClassProc();
  switch (message) {
    case WM_KEYDOWN:
      if (keyForCombo(combo, wParam)) return SendMessage(combo, message, wParam, lParam);
      break;
    case WM_SYSKEYDOWN:
      if (wParam == VK_DOWN || wParam == VK_UP) return SendMessage(combo, message, wParam, lParam);
      break;
    case WM_CHAR:
      // Enter and Escape close a dropped list; they type nothing.
      if (wParam == '\r' || wParam == 27) return 0;
      break;
    case WM_GETDLGCODE:
      return CallWindowProc(base, edit, message, wParam, lParam) |
             (SendMessage(combo, message, wParam, lParam) & DLGC_WANTMESSAGE);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      LRESULT result = CallWindowProc(base, edit, message, wParam, lParam);
      if (IsWindow(combo)) comboFieldFocus(combo, message == WM_SETFOCUS, HWND(wParam));
      return result;
    }
    default: break;
  }
  return CallWindowProc(base, edit, message, wParam, lParam);
}

}  // namespace

HWND createComboEdit(HWND combo, LONG comboStyle) {
  DWORD style = WS_CHILD | WS_VISIBLE | ES_LEFT;
  if (comboStyle & CBS_AUTOHSCROLL) style |= ES_AUTOHSCROLL;
  if ((comboStyle & 3) == CBS_SIMPLE) style |= WS_BORDER;
  HWND edit = CreateWindow("edit", "", style, 0, 0, 0, 0, combo, HMENU(kFieldId),
                           HINSTANCE(GetWindowWord(combo, GWW_HINSTANCE)), nullptr);
  if (!edit) return 0;
  WNDPROC previous = SetWindowProc(edit, fieldProc);
  if (!editClassProc()) editClassProc() = previous;
  return edit;
}

}  // namespace platform::user
