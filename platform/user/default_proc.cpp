// What DefWindowProc does for the window manager's messages: painting and
// erasing, the non-client area, activation, colours and system commands.
#include "gdi/gdi_internal.h"
#include "user/look.h"
#include "user/user_internal.h"

namespace platform::user {
namespace {

LRESULT eraseBackground(HWND window, HDC dc) {
  Window* record = findWindow(window);
  HBRUSH brush = record ? record->windowClass->info.hbrBackground : 0;
  if (!brush) return 0;
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, brush);
  return 1;
}

LRESULT controlColor(HDC dc, WORD type) {
  if (type == CTLCOLOR_SCROLLBAR) return sysBrush(COLOR_SCROLLBAR);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return sysBrush(COLOR_WINDOW);
}

POINT pointOf(LPARAM lParam) { return {int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))}; }

// A command that starts from the mouse carries the pointer's place; one from
// the keyboard or the system menu (lParam 0) starts where the pointer is.
POINT commandPoint(LPARAM lParam) {
  POINT p = pointOf(lParam);
  if (lParam == 0) GetCursorPos(&p);
  return p;
}

LRESULT systemCommand(HWND window, WPARAM command, LPARAM lParam) {
  switch (command & 0xFFF0) {
    case SC_CLOSE: SendMessage(window, WM_CLOSE, 0, 0); break;
    case SC_MOVE:
    case SC_SIZE: trackMoveSize(window, command, commandPoint(lParam)); break;
    case SC_MOUSEMENU: openSystemMenu(window); break;
    case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(window, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
    case SC_KEYMENU:
      // Alt+Space opens the system menu, Alt and a letter the menu bar's.
      if (lParam == ' ') openSystemMenu(window);
      else if (lParam) openMenuByMnemonic(window, char(lParam));
      else enterMenuByKey(window);
      break;
    default: break;
  }
  return 0;
}

// Over the client area the class's cursor; over a sizing frame the arrows
// that show which way it sizes; elsewhere the arrow.
LRESULT setCursorFor(HWND window, int hit) {
  LPCSTR shape = IDC_ARROW;
  switch (hit) {
    case HTCLIENT: {
      Window* record = findWindow(window);
      if (record && record->windowClass->info.hCursor) {
        SetCursor(record->windowClass->info.hCursor);
        return TRUE;
      }
      break;
    }
    case HTLEFT:
    case HTRIGHT: shape = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: shape = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
    case HTGROWBOX: shape = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
    default: break;
  }
  SetCursor(LoadCursor(0, shape));
  return TRUE;
}

}  // namespace

LRESULT defaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: return eraseBackground(window, HDC(wParam));
    case WM_NCPAINT: drawNonClient(window); return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(lParam)) SetFocus(window);
      return 0;
    case WM_SETCURSOR: return setCursorFor(window, int16_t(LOWORD(lParam)));
    case WM_CTLCOLOR: return controlColor(HDC(wParam), HIWORD(lParam));
    case WM_SYSCOMMAND: return systemCommand(window, wParam, lParam);
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & (1L << 29))) SendMessage(topLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSKEYUP:
      // Alt or F10 pressed and let go with no other key between.
      if ((wParam == VK_MENU || wParam == VK_F10) && lastKeyDown() == wParam)
        SendMessage(topLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSCHAR:
      if (wParam == ' ') SendMessage(topLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, ' ');
      else if (!openMenuByMnemonic(window, char(wParam))) MessageBeep(0);
      return 0;
    case WM_NCHITTEST: return defaultHitTest(window, pointOf(lParam));
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: return nonClientMouse(window, message, wParam, pointOf(lParam));
    case WM_MOUSEACTIVATE: return 1;
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM: return -1;
    case WM_GETMINMAXINFO: return 0;  // minMaxInfo() filled in the defaults before asking
    default: return 0;
  }
}

}  // namespace platform::user
