// The toolbar: its buttons from the description table, its painting, and
// its buttons' commands passed on to its parent.
#include "windows/toolbar.h"

#include <cstring>

#include "windows/control_record.h"
#include "windows/paint_tools.h"
#include "windows/window_class_names.h"

namespace ftpcore::windows {
namespace {

constexpr int kButtonTop = 4;
constexpr int kButtonHeight = 26;

struct Toolbar {
  bool look3d;
};

int dialogUnitsToPixels(HWND toolbar, int units) {
  RECT r{units, 0, 0, 0};
  MapDialogRect(GetParent(toolbar), &r);
  return r.left;
}

void createButton(HWND toolbar, HINSTANCE module, const FTPTOOLBARITEM& item, int x) {
  DWORD style = WS_CHILD | WS_BORDER | (item.style & (PALBTN_ACCEPT_CLIENT | PALBTN_ACCEPT_SERVER));
  HWND button = CreateWindow(kButtonClass, "", style, x, kButtonTop, item.value, kButtonHeight, toolbar,
                             HMENU(item.command), HINSTANCE(GetWindowWord(toolbar, GWW_HINSTANCE)), nullptr);
  if (!button) return;
  SendMessage(button, PALBTN_SETOPTIONS, PALBTN_OPTION_TOOLBAR, 0);
  std::string name = toolbarBitmapName(item);
  SendMessage(button, PALBTN_SETBITMAP, LoadBitmap(module, name.c_str()), 0);
  SendMessage(button, PALBTN_HONOURGRAYED, 1, 0);
  SendMessage(button, PALBTN_SETMODE, item.radio == 1 ? PALBTN_MODE_RADIO_GROUP : PALBTN_MODE_PUSH, 0);
  ShowWindow(button, SW_SHOW);
}

LRESULT createButtons(HWND toolbar, HINSTANCE module, const FTPTOOLBARITEM* table) {
  if (!table) return 0;
  int x = 0;
  for (const FTPTOOLBARITEM* item = table; item->kind != FTPTBAR_END; ++item) {
    switch (item->kind) {
      case FTPTBAR_START: x = dialogUnitsToPixels(toolbar, item->value); break;
      case FTPTBAR_BUTTON:
        createButton(toolbar, module, *item, x);
        x += item->value;
        break;
      case FTPTBAR_GAP: x += item->value; break;
      default: break;  // a kind this toolbar does not know takes no room
    }
  }
  return 1;
}

// The pictures were loaded for the buttons; the buttons only show them.
void freePictures(HWND toolbar) {
  for (HWND child = GetWindow(toolbar, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetWindowProc(child) != PALBTNWNDPROC) continue;
    if (HBITMAP bitmap = HBITMAP(SendMessage(child, PALBTN_SETBITMAP, 0, 0))) DeleteObject(bitmap);
  }
}

void paint(HWND window, const Toolbar& t) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r;
  GetClientRect(window, &r);
  fillColour(dc, r, kLightGrey);
  COLORREF top = t.look3d ? GetSysColor(COLOR_BTNHIGHLIGHT) : GetSysColor(COLOR_WINDOWFRAME);
  COLORREF bottom = t.look3d ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_WINDOWFRAME);
  drawLine(dc, top, 0, 0, r.right, 0);
  drawLine(dc, bottom, 0, r.bottom - 1, r.right, r.bottom - 1);
  EndPaint(window, &ps);
}

LRESULT message(HWND window, Toolbar& t, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case FTPTBAR_CREATEBUTTONS:
      return createButtons(window, HINSTANCE(wParam), reinterpret_cast<const FTPTOOLBARITEM*>(lParam));
    case FTPTBAR_SET3D:
      t.look3d = true;
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_COMMAND: return SendMessage(GetParent(window), WM_COMMAND, wParam, lParam);
    case WM_PAINT: paint(window, t); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_DESTROY: freePictures(window); return 0;
    default: return DefWindowProc(window, msg, wParam, lParam);
  }
}

}  // namespace

std::string toolbarBitmapName(const FTPTOOLBARITEM& item) {
  return std::string(item.bitmap, strnlen(item.bitmap, sizeof item.bitmap));
}

}  // namespace ftpcore::windows

using namespace ftpcore::windows;

FTPCORE_API LRESULT FTPTBARWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return attachRecord<Toolbar>(window) ? 0 : -1;
  if (message == WM_NCDESTROY) freeRecord(window);
  Toolbar* t = recordOf<Toolbar>(window);
  if (!t) return DefWindowProc(window, message, wParam, lParam);
  return ftpcore::windows::message(window, *t, message, wParam, lParam);
}
