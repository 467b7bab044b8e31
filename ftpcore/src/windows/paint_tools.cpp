// Drawing steps shared by the engine's controls.
#include "windows/paint_tools.h"

namespace ftpcore::windows {

void drawLine(HDC dc, COLORREF colour, int x1, int y1, int x2, int y2) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ previous = SelectObject(dc, pen);
  MoveTo(dc, x1, y1);
  LineTo(dc, x2, y2);
  SelectObject(dc, previous);
  DeleteObject(pen);
}

void fillColour(HDC dc, const RECT& area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

namespace {

void frame(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  drawLine(dc, topLeft, r.left, r.bottom - 1, r.left, r.top);
  drawLine(dc, topLeft, r.left, r.top, r.right - 1, r.top);
  drawLine(dc, bottomRight, r.right - 1, r.top, r.right - 1, r.bottom - 1);
  drawLine(dc, bottomRight, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1);
}

}  // namespace

void sunkenFrame(HDC dc, const RECT& area) { frame(dc, area, kDarkGrey, kWhite); }
void raisedFrame(HDC dc, const RECT& area) { frame(dc, area, kWhite, kDarkGrey); }

OffscreenPaint::OffscreenPaint(HDC target, const RECT& area) : target_(target), area_(area) {
  memory_ = CreateCompatibleDC(target);
  bitmap_ = memory_ ? CreateCompatibleBitmap(target, area.right - area.left, area.bottom - area.top) : 0;
  if (!bitmap_) {
    // Without memory for the bitmap the control paints straight on.
    if (memory_) DeleteDC(memory_);
    memory_ = 0;
    return;
  }
  previous_ = SelectObject(memory_, bitmap_);
  SetViewportOrg(memory_, -area.left, -area.top);
}

OffscreenPaint::~OffscreenPaint() {
  if (!memory_) return;
  SetViewportOrg(memory_, 0, 0);
  BitBlt(target_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top, memory_, 0, 0, SRCCOPY);
  SelectObject(memory_, previous_);
  DeleteObject(bitmap_);
  DeleteDC(memory_);
}

}  // namespace ftpcore::windows
