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

LRESULT systemCommand(HWND window, WPARAM command, LPARAM lParam) {
  switch (command & 0xFFF0) {
    case SC_CLOSE: SendMessage(window, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(window, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
    case SC_KEYMENU:
      if (lParam) openMenuByMnemonic(window, char(lParam));
      else enterMenuByKey(window);
      break;
    default: break;
  }
  return 0;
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
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(lParam)) SetFocus(window);
      return 0;
    case WM_SETCURSOR: {
      Window* record = findWindow(window);
      if (record && record->windowClass->info.hCursor) SetCursor(record->windowClass->info.hCursor);
      return TRUE;
    }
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
      if (!openMenuByMnemonic(window, char(wParam))) MessageBeep(0);
      return 0;
    case WM_NCHITTEST:
      return menuBarAt(window, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}) ? HTMENU : HTCLIENT;
    case WM_MOUSEACTIVATE: return 1;
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM: return -1;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (info) {
        info->ptMaxSize = {GetSystemMetrics(SM_CXSCREEN) + 8, GetSystemMetrics(SM_CYSCREEN) + 8};
        info->ptMaxPosition = {-4, -4};
        info->ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        info->ptMaxTrackSize = info->ptMaxSize;
      }
      return 0;
    }
    default: return 0;
  }
}

}  // namespace platform::user
