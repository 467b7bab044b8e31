// COMMANDLINEPROC: the command window's edit field. Enter and Escape go to
// the owner, Up and Down walk the history, Ctrl+Up/Down and Page Up/Down
// scroll the output, Tab moves on in the owner dialog; every other key is
// edited as usual.
#include "command/command_window.h"

namespace ftpcore::command {

namespace {

constexpr char kEnterChar = '\r', kEscapeChar = 0x1B, kTabChar = '\t';

HWND ownerOf(HWND commandWindow) { return GetParent(commandWindow); }

void notifyOwner(HWND commandWindow, WPARAM id, WORD code) {
  SendMessage(ownerOf(commandWindow), WM_COMMAND, id, MAKELPARAM(commandWindow, code));
}

void showText(HWND edit, const std::string& text) {
  SetWindowText(edit, text.c_str());
  int end = int(text.size());
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(end, end));
}

void moveFocus(HWND commandWindow, bool previous) {
  HWND owner = ownerOf(commandWindow);
  if (HWND next = GetNextDlgTabItem(owner, commandWindow, previous)) SetFocus(next);
}

// True when the key is the command window's and not the field's.
bool commandKey(HWND commandWindow, CommandWindow& w, HWND edit, WPARAM key) {
  bool control = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_RETURN: notifyOwner(commandWindow, WPARAM(GetDlgCtrlID(commandWindow)), FTPCWND_ENTERED); return true;
    case VK_ESCAPE: notifyOwner(commandWindow, IDCANCEL, 0); return true;
    case VK_TAB: moveFocus(commandWindow, GetKeyState(VK_SHIFT) < 0); return true;
    case VK_PRIOR: scrollOutputBy(commandWindow, w, -long(w.visibleLines)); return true;
    case VK_NEXT: scrollOutputBy(commandWindow, w, long(w.visibleLines)); return true;
    case VK_UP:
      if (control) {
        scrollOutputBy(commandWindow, w, -1);
      } else if (auto entry = w.history.older()) {
        showText(edit, *entry);
      }
      return true;
    case VK_DOWN:
      if (control) scrollOutputBy(commandWindow, w, 1);
      else showText(edit, w.history.newer().value_or(std::string()));
      return true;
    default: return false;
  }
}

// Selecting in the field, by mouse or with Shift, ends the output's selection.
void clearOutputSelection(HWND commandWindow, CommandWindow& w) {
  if (!w.output.selected()) return;
  w.output.clearSelection();
  InvalidateRect(commandWindow, &w.outputArea, FALSE);
  tellSelection(commandWindow, w);
}

bool selectsInField(WPARAM key) {
  return GetKeyState(VK_SHIFT) < 0 && (key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END);
}

}  // namespace

}  // namespace ftpcore::command

FTPCORE_API LRESULT COMMANDLINEPROC(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace ftpcore::command;
  HWND commandWindow = GetParent(edit);
  CommandWindow* w = commandWindowOf(commandWindow);
  if (!w || !w->editProcedure) return DefWindowProc(edit, message, wParam, lParam);
  switch (message) {
    case WM_KEYDOWN:
      if (commandKey(commandWindow, *w, edit, wParam)) return 0;
      if (selectsInField(wParam)) clearOutputSelection(commandWindow, *w);
      break;
    case WM_KEYUP:
      if (wParam == VK_UP || wParam == VK_DOWN) return 0;
      break;
    case WM_CHAR:
      if (wParam == kEnterChar || wParam == kEscapeChar || wParam == kTabChar) return 0;
      break;
    case WM_COPY:
      // Ctrl+C and Ctrl+Insert reach the field; an output selection wins.
      if (copyOutputSelection(commandWindow, *w)) return 0;
      break;
    case WM_LBUTTONDOWN: clearOutputSelection(commandWindow, *w); break;
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    default: break;
  }
  return CallWindowProc(w->editProcedure, edit, message, wParam, lParam);
}
