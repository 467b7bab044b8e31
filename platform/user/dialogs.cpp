// Dialogs from templates: creation in dialog units of the template's font,
// the modal loop of DialogBoxParam, EndDialog and DefDlgProc.
#include <cstring>
#include <map>

#include <platform/kernel.h>

#include "display/display_internal.h"
#include "user/dialog_internal.h"

namespace platform::user {
namespace {

std::map<HWND, DialogState>& states() {
  static std::map<HWND, DialogState> map;
  return map;
}

// Base units of a font: the average width of the letters and the height.
void baseUnitsOf(HFONT font, int* x, int* y) {
  const PLATFORMDISPLAYMETRICS& m = display::metrics();
  if (m.dialogBaseX > 0 && m.dialogBaseY > 0) {
    *x = m.dialogBaseX;
    *y = m.dialogBaseY;
    return;
  }
  HDC dc = GetDC(0);
  HGDIOBJ old = SelectObject(dc, font);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{0, 0};
  GetTextExtentPoint(dc, kLetters, 52, &size);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  *x = (size.cx / 26 + 1) / 2;
  *y = tm.tmHeight;
}

int toPixelsX(int units, const DialogState& s) { return units * s.baseX / 4; }
int toPixelsY(int units, const DialogState& s) { return units * s.baseY / 8; }

HFONT templateFont(const DialogTemplate& t, bool* own) {
  *own = false;
  if (!(t.style & DS_SETFONT)) return HFONT(GetStockObject(SYSTEM_FONT));
  *own = true;
  int height = -(t.pointSize * display::metrics().logPixels + 36) / 72;
  return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, DEFAULT_PITCH | FF_DONTCARE,
                    t.faceName.c_str());
}

HWND firstTabStop(HWND dialog) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    LONG style = GetWindowLong(c, GWL_STYLE);
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return c;
  }
  return 0;
}

bool createItems(HWND dialog, HINSTANCE instance, const DialogTemplate& t, const DialogState& s) {
  for (const DialogItem& item : t.items) {
    std::string text = item.textId >= 0 ? "#" + std::to_string(item.textId) : item.text;
    void* extra = item.extra.empty() ? nullptr : const_cast<BYTE*>(item.extra.data());
    HWND control = CreateWindowEx(0, item.className.c_str(), text.c_str(), (item.style | WS_CHILD) & ~DWORD(WS_POPUP),
                                  toPixelsX(item.x, s), toPixelsY(item.y, s), toPixelsX(item.cx, s),
                                  toPixelsY(item.cy, s), dialog, item.id, instance, extra);
    if (!control) return false;
    SendMessage(control, WM_SETFONT, s.font, 0);
  }
  return true;
}

}  // namespace

DialogState* dialogState(HWND dialog) {
  auto it = states().find(dialog);
  return it == states().end() || !IsWindow(dialog) ? nullptr : &it->second;
}

bool isDialog(HWND window) { return dialogState(window) != nullptr; }

// Creation: the window first, hidden; then its state, the controls and
// WM_INITDIALOG; a control that cannot be made fails the whole dialog.
HWND createDialog(HINSTANCE instance, const BYTE* data, size_t size, HWND owner, DLGPROC procedure, LPARAM param,
                  bool modal) {
  DialogTemplate t;
  if (!parseDialogTemplate(data, size, &t)) return 0;
  DialogState state;
  state.procedure = procedure;
  state.font = templateFont(t, &state.ownFont);
  baseUnitsOf(state.font, &state.baseX, &state.baseY);
  HMENU menu = 0;
  if (t.menuId >= 0) menu = LoadMenu(instance, MAKEINTRESOURCE(t.menuId));
  else if (!t.menuName.empty()) menu = LoadMenu(instance, t.menuName.c_str());
  DWORD style = t.style & ~DWORD(WS_VISIBLE);
  RECT r{0, 0, toPixelsX(t.cx, state), toPixelsY(t.cy, state)};
  AdjustWindowRect(&r, style, menu != 0);
  POINT at{toPixelsX(t.x, state), toPixelsY(t.y, state)};
  if (owner && !(t.style & DS_ABSALIGN) && !(style & WS_CHILD)) ClientToScreen(owner, &at);
  const char* className = t.className.empty() ? kDialogClass : t.className.c_str();
  if (!(style & WS_CHILD)) style &= ~DWORD(WS_CHILD);
  HWND dialog = CreateWindowEx(0, className, t.caption.c_str(), style, at.x, at.y, r.right - r.left, r.bottom - r.top,
                               owner, (style & WS_CHILD) ? 0 : menu, instance, nullptr);
  if (!dialog) {
    if (menu) DestroyMenu(menu);
    if (state.ownFont) DeleteObject(state.font);
    return 0;
  }
  if (modal) state.modal = std::make_shared<ModalRun>();
  states()[dialog] = state;
  if (!createItems(dialog, instance, t, state)) {
    DestroyWindow(dialog);
    return 0;
  }
  if (t.style & DS_SETFONT) SendMessage(dialog, WM_SETFONT, state.font, 0);
  HWND first = firstTabStop(dialog);
  if (SendMessage(dialog, WM_INITDIALOG, first, param) && IsWindow(first)) SetFocus(first);
  if (!IsWindow(dialog)) return 0;
  if (DialogState* s = dialogState(dialog); s && !s->savedFocus) s->savedFocus = GetFocus();
  if (t.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

}  // namespace platform::user

using namespace platform::user;

namespace {

const BYTE* templateOf(HINSTANCE module, LPCSTR name, DWORD* size) {
  HRSRC found = FindResource(module, name, RT_DIALOG);
  if (!found) return nullptr;
  *size = SizeofResource(module, found);
  return static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
}

// The modal loop: messages are offered to the message filters, then to the
// dialog; when nothing is waiting, the owner hears WM_ENTERIDLE and the loop
// sleeps in the idle wait. The responder is asked once, when the dialog first
// waits for input.
int runModal(HWND dialog, HWND owner, int filterCode = MSGF_DIALOGBOX) {
  std::shared_ptr<ModalRun> run = dialogState(dialog)->modal;
  run->owner = owner;
  run->ownerDisabled = owner && IsWindowEnabled(owner);
  if (run->ownerDisabled) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOW);
  platform::display::enterModal(dialog);
  bool offered = false;
  bool quit = false;
  int quitCode = 0;
  MSG msg;
  while (!run->ended && IsWindow(dialog)) {
    if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (!offered) {
        offered = true;
        platform::display::offerToResponder(dialog);
        continue;
      }
      if (owner && !(GetWindowLong(dialog, GWL_STYLE) & DS_NOIDLEMSG))
        SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, MAKELPARAM(dialog, 0));
      if (run->ended || !IsWindow(dialog)) break;
      if (!PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      quit = true;
      quitCode = int(msg.wParam);
      break;
    }
    if (CallMsgFilter(&msg, filterCode)) continue;
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  platform::display::leaveModal(dialog);
  int result = run->ended ? run->result : -1;
  if (run->ownerDisabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  run->ownerDisabled = false;
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (quit) PostQuitMessage(quitCode);
  return result;
}

}  // namespace

namespace platform::user {

int runDialogTemplate(HINSTANCE module, const std::vector<BYTE>& dialogTemplate, HWND owner, DLGPROC procedure,
                      LPARAM param, int filterCode) {
  if (owner && !IsWindow(owner)) return -1;
  HWND dialog = createDialog(module, dialogTemplate.data(), dialogTemplate.size(), owner, procedure, param, true);
  return dialog ? runModal(dialog, owner, filterCode) : -1;
}

}  // namespace platform::user

PLATFORM_API int DialogBoxParam(HINSTANCE module, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param) {
  DWORD size = 0;
  const BYTE* data = templateOf(module, templateName, &size);
  if (!data) return -1;
  if (owner && !IsWindow(owner)) return -1;
  HWND dialog = createDialog(module, data, size, owner, procedure, param, true);
  if (!dialog) return -1;
  return runModal(dialog, owner);
}

PLATFORM_API int DialogBox(HINSTANCE module, LPCSTR templateName, HWND owner, DLGPROC procedure) {
  return DialogBoxParam(module, templateName, owner, procedure, 0);
}

PLATFORM_API int DialogBoxIndirectParam(HINSTANCE module, HGLOBAL dialogTemplate, HWND owner, DLGPROC procedure,
                                        LPARAM param) {
  auto* data = static_cast<const BYTE*>(GlobalLock(dialogTemplate));
  if (!data) return -1;
  HWND dialog = createDialog(module, data, GlobalSize(dialogTemplate), owner, procedure, param, true);
  GlobalUnlock(dialogTemplate);
  return dialog ? runModal(dialog, owner) : -1;
}

PLATFORM_API HWND CreateDialogParam(HINSTANCE module, LPCSTR templateName, HWND owner, DLGPROC procedure,
                                    LPARAM param) {
  DWORD size = 0;
  const BYTE* data = templateOf(module, templateName, &size);
  return data ? createDialog(module, data, size, owner, procedure, param, false) : 0;
}

PLATFORM_API HWND CreateDialog(HINSTANCE module, LPCSTR templateName, HWND owner, DLGPROC procedure) {
  return CreateDialogParam(module, templateName, owner, procedure, 0);
}

PLATFORM_API void EndDialog(HWND dialog, int result) {
  DialogState* state = dialogState(dialog);
  if (!state) return;
  state->ended = true;
  state->result = result;
  if (state->modal) {
    state->modal->ended = true;
    state->modal->result = result;
    // The owner comes back before the dialog hides, so it is activated.
    if (state->modal->ownerDisabled && IsWindow(state->modal->owner)) EnableWindow(state->modal->owner, TRUE);
    state->modal->ownerDisabled = false;
    ShowWindow(dialog, SW_HIDE);
    PostMessage(0, WM_NULL, 0, 0);  // wakes the loop if it sleeps
  }
}

PLATFORM_API void MapDialogRect(HWND dialog, RECT* rect) {
  DialogState* state = dialogState(dialog);
  if (!state || !rect) return;
  *rect = {toPixelsX(rect->left, *state), toPixelsY(rect->top, *state), toPixelsX(rect->right, *state),
           toPixelsY(rect->bottom, *state)};
}

PLATFORM_API LONG GetDialogBaseUnits(void) {
  int x = 8, y = 16;
  baseUnitsOf(HFONT(GetStockObject(SYSTEM_FONT)), &x, &y);
  return MAKELONG(x, y);
}

namespace {

// Messages whose answer is the dialog procedure's own return value rather
// than DWL_MSGRESULT.
bool answersDirectly(UINT message) {
  return message == WM_CTLCOLOR || message == WM_COMPAREITEM || message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
         message == WM_QUERYDRAGICON || message == WM_INITDIALOG;
}

void setDefaultId(HWND dialog, WORD id) {
  DialogState* state = dialogState(dialog);
  if (!state) return;
  WORD old = WORD(LOWORD(SendMessage(dialog, DM_GETDEFID, 0, 0)));
  state->defaultId = id;
  if (HWND previous = old ? GetDlgItem(dialog, old) : 0;
      previous && old != id && (SendMessage(previous, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
    SendMessage(previous, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (HWND next = GetDlgItem(dialog, id); next && (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
    SendMessage(next, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

LRESULT getDefaultId(HWND dialog) {
  DialogState* state = dialogState(dialog);
  if (!state) return 0;
  if (state->defaultId) return MAKELRESULT(state->defaultId, DC_HASDEFID);
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return MAKELRESULT(GetDlgCtrlID(c), DC_HASDEFID);
  return 0;
}

void restoreFocus(HWND dialog) {
  DialogState* state = dialogState(dialog);
  HWND target = state && IsWindow(state->savedFocus) && IsChild(dialog, state->savedFocus) ? state->savedFocus
                                                                                           : firstTabStop(dialog);
  if (target) SetFocus(target);
}

LRESULT defaultDialogHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      auto brush = HBRUSH(SendMessage(dialog, WM_CTLCOLOR, wParam, MAKELPARAM(dialog, CTLCOLOR_DLG)));
      RECT r;
      GetClientRect(dialog, &r);
      FillRect(HDC(wParam), &r, brush ? brush : HBRUSH(COLOR_WINDOW + 1));
      return 1;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel)) PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (DialogState* state = dialogState(dialog); state && IsChild(dialog, GetFocus()))
          state->savedFocus = GetFocus();
      } else {
        restoreFocus(dialog);
      }
      return 0;
    case WM_SETFOCUS: restoreFocus(dialog); return 0;
    case WM_KILLFOCUS: return 0;
    case DM_GETDEFID: return getDefaultId(dialog);
    case DM_SETDEFID: setDefaultId(dialog, wParam); return TRUE;
    case WM_NEXTDLGCTL: {
      HWND target = LOWORD(lParam) ? HWND(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target) SetFocus(target);
      return 0;
    }
    case WM_GETFONT: {
      DialogState* state = dialogState(dialog);
      return state ? state->font : 0;
    }
    case WM_NCDESTROY: {
      auto it = states().find(dialog);
      if (it != states().end()) {
        if (it->second.ownFont) DeleteObject(it->second.font);
        states().erase(it);
      }
      return DefWindowProc(dialog, message, wParam, lParam);
    }
    default: return DefWindowProc(dialog, message, wParam, lParam);
  }
}

}  // namespace

PLATFORM_API LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* state = dialogState(dialog);
  if (state && state->procedure && message != WM_NCDESTROY) {
    SetWindowLong(dialog, DWL_MSGRESULT, 0);
    BOOL handled = state->procedure(dialog, message, wParam, lParam);
    if (handled) return answersDirectly(message) ? LRESULT(handled) : GetWindowLong(dialog, DWL_MSGRESULT);
    if (!IsWindow(dialog)) return 0;
  }
  if (state && message == WM_NCDESTROY && state->procedure) state->procedure(dialog, message, wParam, lParam);
  return defaultDialogHandling(dialog, message, wParam, lParam);
}

namespace platform::user {

LRESULT CALLBACK dialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(window, message, wParam, lParam);
}

}  // namespace platform::user
