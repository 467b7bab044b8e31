// The status window's dialog procedure and its Cancel button's subclass.
#include <algorithm>

#include <platform/kernel.h>

#include "status/status_create.h"
#include "status/status_fields.h"
#include "status/status_ids.h"
#include "status/status_record.h"

namespace uikit {
namespace {

constexpr UINT kScreenSave = 0xF140;
constexpr int kStatusLines = 4;

HLOCAL recordHandle(HWND window) { return IsWindow(window) ? HLOCAL(GetWindowLong(window, DWL_USER)) : 0; }

void loadColours(StatusRecord& r) {
  r.background = GetSysColor(r.threeDimensional ? COLOR_BTNFACE : COLOR_WINDOW);
  r.text = GetSysColor(r.threeDimensional ? COLOR_BTNTEXT : COLOR_WINDOWTEXT);
  if (r.backgroundBrush) DeleteObject(r.backgroundBrush);
  r.backgroundBrush = CreateSolidBrush(r.background);
}

void setFonts(HWND window, const StatusRecord& r) {
  SendDlgItemMessage(window, kRemainingField, WM_SETFONT, WPARAM(GetStockObject(SYSTEM_FONT)), 0);
  if (!r.smallFont) return;
  for (int id : {int(kBytesField), int(kElapsedField), int(kTotalField)})
    SendDlgItemMessage(window, id, WM_SETFONT, r.smallFont, 0);
  for (int i = 0; i < kStatusLines; ++i) SendDlgItemMessage(window, kFirstStatusLine + i, WM_SETFONT, r.smallFont, 0);
}

WNDPROC buttonClassProc() {
  static WNDPROC procedure = [] {
    WNDCLASS wc{};
    return GetClassInfo(0, "button", &wc) ? wc.lpfnWndProc : nullptr;
  }();
  return procedure;
}

// Centred over the owner and kept on the screen, or where the caller said.
void place(HWND window, StatusRecord& r) {
  RECT frame;
  GetWindowRect(window, &frame);
  int x = r.requestedX, y = r.requestedY;
  if (r.requestedX & STATUS_CENTER_OVER_OWNER) {
    RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (r.owner) GetWindowRect(r.owner, &over);
    x = over.left + (over.right - over.left - r.width) / 2;
    y = over.top + (over.bottom - over.top - r.height) / 2;
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - r.width));
    y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - r.height));
  }
  SetWindowPos(window, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  r.placed = 1;
}

BOOL initStatus(HWND window, const StatusCreate& create) {
  HLOCAL handle = LocalAlloc(LHND, sizeof(StatusRecord));
  auto* r = static_cast<StatusRecord*>(LocalLock(handle));
  if (!r) return TRUE;  // no record: the window ignores every call
  r->owner = create.owner;
  r->kind = create.kind;
  r->cancel = create.cancel;
  r->cancelArgument = create.argument;
  r->requestedX = create.x;
  r->requestedY = create.y;
  r->estimating = 1;
  r->remainingShown = kRemainingNone;
  r->keepDialogFont = (create.kind & STATUS_KEEP_DIALOG_FONT) ? 1 : 0;
  RECT frame;
  GetWindowRect(window, &frame);
  r->width = frame.right - frame.left;
  r->height = frame.bottom - frame.top;
  loadColours(*r);
  if (!r->keepDialogFont)
    r->smallFont = CreateFont(-8, 0, 0, 0, FW_LIGHT, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Helv");
  setFonts(window, *r);
  HWND cancel = GetDlgItem(window, kCancelButton);
  if (!r->cancel) ShowWindow(cancel, SW_HIDE);
  if (cancel) SetWindowProc(cancel, PUSHBUTTONSUBPROC);
  if (!(create.owner && IsIconic(create.owner))) place(window, *r);
  LocalUnlock(handle);
  SetWindowLong(window, DWL_USER, LONG(handle));
  return TRUE;
}

void destroyStatus(HWND window) {
  HLOCAL handle = recordHandle(window);
  if (auto* r = static_cast<StatusRecord*>(LocalLock(handle))) {
    if (r->timer) KillTimer(window, r->timer);
    if (r->smallFont) DeleteObject(r->smallFont);
    if (r->backgroundBrush) DeleteObject(r->backgroundBrush);
    LocalUnlock(handle);
  }
  if (handle) LocalFree(handle);
  SetWindowLong(window, DWL_USER, 0);
}

bool isDrawnField(int id) {
  return id == kRemainingField || id == kBytesField || id == kElapsedField || id == kTotalField;
}

BOOL controlColour(HWND window, StatusRecord& r, HDC dc, HWND control) {
  if (!isDrawnField(GetDlgCtrlID(control))) return FALSE;
  (void)window;
  SetBkColor(dc, r.background);
  SetTextColor(dc, r.text);
  return BOOL(r.backgroundBrush);
}

void cancel(HWND window, StatusRecord& r, bool always) {
  HWND button = GetDlgItem(window, kCancelButton);
  if (!r.cancel) return;
  if (always || (button && IsWindowEnabled(button))) r.cancel(r.cancelArgument);
}

BOOL handle(HWND window, StatusRecord& r, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == r.timer && r.timer) tickClock(window, r, false);
      return TRUE;
    case WM_PAINT:
      if (isFullWindow(r)) tickClock(window, r, true);
      return FALSE;
    case WM_CTLCOLOR: return controlColour(window, r, HDC(wParam), HWND(LOWORD(lParam)));
    case WM_SYSCOLORCHANGE:
      loadColours(r);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case WM_SHOWWINDOW:
      if (wParam && !r.placed) place(window, r);
      return FALSE;
    case WM_COMMAND:
      if (wParam == kCancelButton) cancel(window, r, false);
      return TRUE;
    case WM_CLOSE: cancel(window, r, true); return TRUE;
    case WM_SYSCOMMAND: return (wParam & 0xFFF0) == kScreenSave && GetActiveWindow() == window;
  }
  return FALSE;
}

}  // namespace

StatusRecord* lockStatusRecord(HWND window) { return static_cast<StatusRecord*>(LocalLock(recordHandle(window))); }
void releaseStatusRecord(HWND window) { LocalUnlock(recordHandle(window)); }

}  // namespace uikit

UIKIT_API BOOL STATUSWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace uikit;
  if (message == WM_INITDIALOG) return initStatus(window, *reinterpret_cast<const StatusCreate*>(lParam));
  if (message == WM_DESTROY) {
    destroyStatus(window);
    return TRUE;
  }
  StatusRecord* r = lockStatusRecord(window);
  if (!r) return FALSE;
  BOOL result = handle(window, *r, message, wParam, lParam);
  releaseStatusRecord(window);
  return result;
}

UIKIT_API LRESULT PUSHBUTTONSUBPROC(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_KEYDOWN || message == WM_CHAR) && (wParam == VK_ESCAPE || wParam == VK_RETURN)) {
    if (message == WM_KEYDOWN)
      PostMessage(GetParent(button), WM_COMMAND, uikit::kCancelButton, MAKELPARAM(button, BN_CLICKED));
    return 0;
  }
  WNDPROC original = uikit::buttonClassProc();
  return original ? CallWindowProc(original, button, message, wParam, lParam)
                  : DefWindowProc(button, message, wParam, lParam);
}
