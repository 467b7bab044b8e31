#include "buttons/push_button.h"

#include <uikit.h>

#include "buttons/button_face.h"
#include "controls/control_record.h"

namespace uikit::buttons {
namespace {

constexpr int kCaptionCapacity = 256;

struct PushButtonRecord {
  WORD byMouse;  // the mouse is captured since a press on the button
  WORD bySpace;  // the space bar is held
  WORD pressed;  // drawn sunken
  HFONT font;
};

using Record = Locked<PushButtonRecord>;

void setPressed(HWND button, bool pressed) {
  Record r(button, 0);
  if (!r || bool(r->pressed) == pressed) return;
  r->pressed = pressed ? 1 : 0;
  InvalidateRect(button, nullptr, FALSE);
}

bool inside(HWND button, POINT point) {
  RECT client;
  GetClientRect(button, &client);
  return PtInRect(&client, point);
}

// Drops a press without a click: focus lost, the mode cancelled, disabled.
void cancel(HWND button) {
  bool captured = false;
  if (Record r(button, 0); r) {
    captured = r->byMouse;
    r->byMouse = 0;
    r->bySpace = 0;
  }
  if (captured && GetCapture() == button) ReleaseCapture();
  setPressed(button, false);
}

// The state is cleared before the parent hears of it: the parent may
// destroy the button.
void release(HWND button) {
  bool wasPressed = false;
  if (Record r(button, 0); r) wasPressed = r->pressed;
  setPressed(button, false);
  if (wasPressed) notifyParent(button, BN_CLICKED);
}

LRESULT mouseDown(HWND button) {
  if (!IsWindowEnabled(button)) return 0;
  if (GetFocus() != button) SetFocus(button);
  Record r(button, 0);
  if (!r || r->bySpace) return 0;
  r->byMouse = 1;
  SetCapture(button);
  setPressed(button, true);
  return 0;
}

LRESULT mouseUp(HWND button) {
  {
    Record r(button, 0);
    if (!r || !r->byMouse) return 0;
    r->byMouse = 0;
  }
  if (GetCapture() == button) ReleaseCapture();
  release(button);
  return 0;
}

LRESULT mouseMove(HWND button, LPARAM lParam) {
  bool captured = false;
  if (Record r(button, 0); r) captured = r->byMouse;
  if (captured) setPressed(button, inside(button, mousePoint(lParam)));
  return 0;
}

LRESULT key(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  if (wParam != VK_SPACE) return DefWindowProc(button, message, wParam, lParam);
  if (message == WM_KEYDOWN) {
    Record r(button, 0);
    if (!r || r->byMouse || !IsWindowEnabled(button)) return 0;
    r->bySpace = 1;
    setPressed(button, true);
    return 0;
  }
  {
    Record r(button, 0);
    if (!r || !r->bySpace) return 0;
    r->bySpace = 0;
  }
  release(button);
  return 0;
}

void paint(HWND button, DrawContent draw) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(button, &ps);
  RECT client;
  GetClientRect(button, &client);
  Record r(button, 0);
  RECT area = drawButtonFace(dc, client, r && r->pressed);
  HGDIOBJ oldFont = r && r->font ? SelectObject(dc, r->font) : 0;
  draw(button, dc, area, IsWindowEnabled(button));
  if (oldFont) SelectObject(dc, oldFont);
  if (GetFocus() == button) {
    RECT focus{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    DrawFocusRect(dc, &focus);
  }
  EndPaint(button, &ps);
}

LRESULT create(HWND button) {
  if (!createRecord<PushButtonRecord>(button, 0)) return 0;  // inert without its record
  Record r(button, 0);
  if (r) r->font = HFONT(SendMessage(GetParent(button), WM_GETFONT, 0, 0));
  return 0;
}

}  // namespace

void drawCaption(HWND button, HDC dc, const RECT& area, bool enabled) {
  char caption[kCaptionCapacity] = "";
  int length = GetWindowText(button, caption, sizeof caption);
  if (length <= 0) return;
  RECT r = area;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawText(dc, caption, length, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT pushButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam, DrawContent draw) {
  switch (message) {
    case WM_CREATE: return create(button);
    case WM_DESTROY: destroyRecord(button, 0); return 0;
    case WM_PAINT: paint(button, draw); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return mouseDown(button);
    case WM_LBUTTONUP: return mouseUp(button);
    case WM_MOUSEMOVE: return mouseMove(button, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP: return key(button, message, wParam, lParam);
    case WM_KILLFOCUS:
    case WM_CANCELMODE:
      cancel(button);
      InvalidateRect(button, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS: InvalidateRect(button, nullptr, FALSE); return 0;
    case WM_ENABLE:
      if (!wParam) cancel(button);
      InvalidateRect(button, nullptr, FALSE);
      return 0;
    case WM_SETTEXT: {
      LRESULT result = DefWindowProc(button, message, wParam, lParam);
      InvalidateRect(button, nullptr, FALSE);
      return result;
    }
    case WM_SETFONT:
      if (Record r(button, 0); r) r->font = HFONT(wParam);
      if (lParam) InvalidateRect(button, nullptr, FALSE);
      return 0;
    case WM_GETFONT: {
      Record r(button, 0);
      return r ? LRESULT(r->font) : 0;
    }
    default: return DefWindowProc(button, message, wParam, lParam);
  }
}

}  // namespace uikit::buttons
