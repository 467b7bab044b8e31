// The split bar: its drag, drawn in the parent's own window so that it is
// seen on every display, and its painting.
#include "windows/split_bar.h"

#include <algorithm>

#include <ftpcore.h>

#include "windows/control_record.h"
#include "windows/paint_tools.h"

namespace ftpcore::windows {
namespace {

struct SplitBar {
  bool dragging;
  int grabOffset;  // where in the bar the pointer took it
  int height;      // the bar's height, which is the inverted bar's too
  int tracking;    // the inverted bar's top in parent coordinates
  int upper;       // the limits, from the parent's client top
  int lower;
  int lastPosition;  // the bar's top after the last drag
};

int clampTop(const SplitBar& s, int top) {
  int lowest = std::max(s.upper, s.lower);
  return std::clamp(top, s.upper, lowest);
}

// Inverting twice restores the parent, which erases the bar. The line is
// drawn in the parent's own window, where every display shows it; the DC
// is taken for each step because taking it is what tells the display the
// window has changed (a DC held through the drag would leave a native
// window showing the first step only).
void invertTrack(HWND window, const SplitBar& s) {
  HWND parent = GetParent(window);
  HDC dc = GetDC(parent);
  if (!dc) return;
  RECT client;
  GetClientRect(parent, &client);
  HGDIOBJ previous = SelectObject(dc, GetStockObject(GRAY_BRUSH));
  PatBlt(dc, 0, s.tracking, client.right, s.height, PATINVERT);
  SelectObject(dc, previous);
  ReleaseDC(parent, dc);
}

int parentY(HWND window, LPARAM lParam) {
  POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
  MapWindowPoints(window, GetParent(window), &p, 1);
  return p.y;
}

void beginDrag(HWND window, SplitBar& s, LPARAM lParam) {
  notifyParent(window, WORD(GetDlgCtrlID(window)), FTPSPLIT_DRAGBEGIN);
  RECT bar;
  GETWINDOWRECTREL(window, GetParent(window), &bar);
  s.height = bar.bottom - bar.top;
  s.grabOffset = short(HIWORD(lParam));
  s.dragging = true;
  SetCapture(window);
  s.tracking = clampTop(s, parentY(window, lParam) - s.grabOffset);
  invertTrack(window, s);
}

void moveDrag(HWND window, SplitBar& s, LPARAM lParam) {
  int top = clampTop(s, parentY(window, lParam) - s.grabOffset);
  if (top == s.tracking) return;
  invertTrack(window, s);
  s.tracking = top;
  invertTrack(window, s);
}

void endDrag(HWND window, SplitBar& s, bool notify) {
  invertTrack(window, s);
  s.dragging = false;
  s.lastPosition = s.tracking;
  if (GetCapture() == window) ReleaseCapture();
  if (notify) notifyParent(window, WORD(GetDlgCtrlID(window)), FTPSPLIT_DRAGEND);
}

void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r;
  GetClientRect(window, &r);
  fillColour(dc, r, kLightGrey);
  COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  drawLine(dc, frame, 0, 0, r.right, 0);
  drawLine(dc, frame, 0, r.bottom - 1, r.right, r.bottom - 1);
  drawLine(dc, kWhite, 0, 1, r.right, 1);
  drawLine(dc, kDarkGrey, 0, r.bottom - 2, r.right, r.bottom - 2);
  RECT block{r.right - GetSystemMetrics(SM_CXVSCROLL), 0, r.right, r.bottom};
  fillColour(dc, block, kBlack);
  EndPaint(window, &ps);
}

LRESULT message(HWND window, SplitBar& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      if (!s.dragging) beginDrag(window, s, lParam);
      return 0;
    case WM_MOUSEMOVE:
      if (s.dragging) moveDrag(window, s, lParam);
      return 0;
    case WM_LBUTTONUP:
      if (s.dragging) {
        moveDrag(window, s, lParam);
        endDrag(window, s, true);
      }
      return 0;
    case WM_CANCELMODE:
      if (s.dragging) endDrag(window, s, true);
      return 0;
    case FTPSPLIT_GETPOS: return s.lastPosition;
    case FTPSPLIT_SETLIMITS:
      s.upper = short(wParam);
      s.lower = short(LOWORD(lParam));
      return 0;
    case WM_PAINT: paint(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_DESTROY:
      if (s.dragging) endDrag(window, s, false);
      return 0;
    default: return DefWindowProc(window, msg, wParam, lParam);
  }
}

bool create(HWND window) {
  if (!attachRecord<SplitBar>(window)) return false;
  SplitBar* s = recordOf<SplitBar>(window);
  RECT bar, parent;
  GETWINDOWRECTREL(window, GetParent(window), &bar);
  GetClientRect(GetParent(window), &parent);
  s->lastPosition = bar.top;
  s->height = bar.bottom - bar.top;
  s->upper = 0;
  s->lower = parent.bottom;
  s->tracking = -1;
  return true;
}

}  // namespace

int splitBarTrackingTop(HWND window) {
  SplitBar* s = recordOf<SplitBar>(window);
  return s && s->dragging ? s->tracking : -1;
}

}  // namespace ftpcore::windows

using namespace ftpcore::windows;

FTPCORE_API LRESULT FTPSPLITWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return create(window) ? 0 : -1;
  if (message == WM_NCDESTROY) freeRecord(window);
  SplitBar* s = recordOf<SplitBar>(window);
  if (!s) return DefWindowProc(window, message, wParam, lParam);
  return ftpcore::windows::message(window, *s, message, wParam, lParam);
}
