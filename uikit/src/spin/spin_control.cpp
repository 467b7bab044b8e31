// The spin "uikitQspin": an upper and a lower half with arrows. Pressing a
// half sends the parent WM_VSCROLL with SB_LINEUP or SB_LINEDOWN (the
// spin's window in the high word of lParam) at once, again after a pause
// and then steadily while the half stays held under the mouse; the release
// sends SB_ENDSCROLL. With the focus the up and down keys do the same.
#include <uikit.h>

#include "buttons/button_face.h"
#include "controls/control_record.h"

namespace uikit {
namespace {

constexpr UINT kRepeatTimer = 1;
constexpr int kArrowSize = 7;

enum Half : WORD { kNone = 0, kUpper = 1, kLower = 2 };

struct SpinRecord {
  WORD held;       // the half pressed by the mouse, or kNone
  WORD over;       // the mouse is over the held half
  WORD repeating;  // past the first pause
  WORD key;        // the half an arrow key holds down, or kNone
};

using Record = Locked<SpinRecord>;

RECT halfRect(HWND spin, Half half) {
  RECT r;
  GetClientRect(spin, &r);
  const int middle = r.bottom / 2;
  if (half == kUpper) r.bottom = middle;
  else r.top = middle;
  return r;
}

Half halfAt(HWND spin, POINT point) {
  RECT client;
  GetClientRect(spin, &client);
  if (!PtInRect(&client, point)) return kNone;
  return point.y < client.bottom / 2 ? kUpper : kLower;
}

void scroll(HWND spin, UINT code) { SendMessage(GetParent(spin), WM_VSCROLL, WPARAM(code), MAKELPARAM(0, spin)); }

void step(HWND spin, Half half) { scroll(spin, half == kUpper ? SB_LINEUP : SB_LINEDOWN); }

void paintHalf(HDC dc, HWND spin, Half half, bool pressed, bool enabled) {
  RECT area = drawButtonFace(dc, halfRect(spin, half), pressed);
  drawArrow(dc, area, half == kUpper ? ArrowDirection::up : ArrowDirection::down, kArrowSize, enabled);
}

void paint(HWND spin) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(spin, &ps);
  Half shown = kNone;
  if (Record r(spin, 0); r) shown = r->held && r->over ? Half(r->held) : Half(r->key);
  const bool enabled = IsWindowEnabled(spin);
  paintHalf(dc, spin, kUpper, shown == kUpper, enabled);
  paintHalf(dc, spin, kLower, shown == kLower, enabled);
  EndPaint(spin, &ps);
}

LRESULT mouseDown(HWND spin, LPARAM lParam) {
  Half half = halfAt(spin, mousePoint(lParam));
  if (!IsWindowEnabled(spin) || half == kNone) return 0;
  {
    Record r(spin, 0);
    if (!r || r->held || r->key) return 0;
    r->held = half;
    r->over = 1;
    r->repeating = 0;
  }
  SetCapture(spin);
  SetTimer(spin, kRepeatTimer, UINT(SPIN_FIRST_DELAY), nullptr);
  InvalidateRect(spin, nullptr, FALSE);
  step(spin, half);
  return 0;
}

// Ends a press by the mouse; `notify` sends SB_ENDSCROLL.
void stop(HWND spin, bool notify) {
  {
    Record r(spin, 0);
    if (!r || !r->held) return;
    r->held = kNone;
    r->over = 0;
  }
  KillTimer(spin, kRepeatTimer);
  if (GetCapture() == spin) ReleaseCapture();
  InvalidateRect(spin, nullptr, FALSE);
  if (notify) scroll(spin, SB_ENDSCROLL);
}

LRESULT mouseMove(HWND spin, LPARAM lParam) {
  Record r(spin, 0);
  if (!r || !r->held) return 0;
  WORD over = halfAt(spin, mousePoint(lParam)) == r->held ? 1 : 0;
  if (over != r->over) {
    r->over = over;
    InvalidateRect(spin, nullptr, FALSE);
  }
  return 0;
}

// The first tick ends the pause and sets the steady rate.
LRESULT timer(HWND spin) {
  Half half = kNone;
  bool first = false;
  {
    Record r(spin, 0);
    if (!r || !r->held) {
      KillTimer(spin, kRepeatTimer);
      return 0;
    }
    first = !r->repeating;
    r->repeating = 1;
    if (r->over) half = Half(r->held);
  }
  if (first) SetTimer(spin, kRepeatTimer, UINT(SPIN_REPEAT_INTERVAL), nullptr);
  if (half != kNone) step(spin, half);
  return 0;
}

LRESULT key(HWND spin, UINT message, WPARAM wParam, LPARAM lParam) {
  if (wParam != VK_UP && wParam != VK_DOWN) return DefWindowProc(spin, message, wParam, lParam);
  Half half = wParam == VK_UP ? kUpper : kLower;
  {
    Record r(spin, 0);
    if (!r || r->held || !IsWindowEnabled(spin)) return 0;
    if (message == WM_KEYUP) {
      if (r->key != half) return 0;
      r->key = kNone;
    } else {
      r->key = half;
    }
  }
  InvalidateRect(spin, nullptr, FALSE);
  if (message == WM_KEYUP) scroll(spin, SB_ENDSCROLL);
  else step(spin, half);
  return 0;
}

void dropKey(HWND spin) {
  Record r(spin, 0);
  if (r && r->key) {
    r->key = kNone;
    InvalidateRect(spin, nullptr, FALSE);
  }
}

}  // namespace
}  // namespace uikit

using namespace uikit;

UIKIT_API LRESULT SPINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: createRecord<SpinRecord>(window, 0); return 0;  // inert without its record
    case WM_DESTROY:
      stop(window, false);
      destroyRecord(window, 0);
      return 0;
    case WM_PAINT: paint(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return mouseDown(window, lParam);
    case WM_LBUTTONUP: stop(window, true); return 0;
    case WM_MOUSEMOVE: return mouseMove(window, lParam);
    case WM_TIMER: return wParam == kRepeatTimer ? timer(window) : 0;
    case WM_KEYDOWN:
    case WM_KEYUP: return key(window, message, wParam, lParam);
    case WM_CANCELMODE: stop(window, true); return 0;
    case WM_KILLFOCUS: dropKey(window); return 0;
    case WM_ENABLE:
      if (!wParam) {
        stop(window, true);
        dropKey(window);
      }
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}
