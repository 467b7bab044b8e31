#include "buttons/button_face.h"

#include <algorithm>

namespace uikit {
namespace {

constexpr int kBevel = 1;  // width of the light and shadow edges

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  RECT r{left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

RECT drawButtonFace(HDC dc, const RECT& rect, bool pressed) {
  fill(dc, rect.left, rect.top, rect.right, rect.bottom, GetSysColor(COLOR_BTNFACE));
  HBRUSH frame = HBRUSH(GetStockObject(BLACK_BRUSH));
  FrameRect(dc, &rect, frame);
  RECT inside{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  if (inside.right <= inside.left || inside.bottom <= inside.top) return inside;
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF topLeft = pressed ? shadow : light;
  fill(dc, inside.left, inside.top, inside.right, inside.top + kBevel, topLeft);
  fill(dc, inside.left, inside.top, inside.left + kBevel, inside.bottom, topLeft);
  if (!pressed) {
    fill(dc, inside.left, inside.bottom - kBevel, inside.right, inside.bottom, shadow);
    fill(dc, inside.right - kBevel, inside.top, inside.right, inside.bottom, shadow);
  }
  RECT content{inside.left + kBevel, inside.top + kBevel, inside.right - kBevel, inside.bottom - kBevel};
  if (pressed) OffsetRect(&content, 1, 1);
  return content;
}

void drawArrow(HDC dc, const RECT& area, ArrowDirection direction, int size, bool enabled) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  const bool vertical = direction == ArrowDirection::up || direction == ArrowDirection::down;
  // The base across the direction, the height half of it.
  int base = std::min(size, (vertical ? width : height) - 2);
  base = std::min(base, 2 * ((vertical ? height : width) - 2));
  if (base < 3) return;
  base |= 1;  // an odd base has a middle pixel for the point
  const int half = base / 2, depth = half + 1;
  const int cx = area.left + width / 2, cy = area.top + height / 2;
  POINT points[3];
  switch (direction) {
    case ArrowDirection::up:
      points[0] = {cx, cy - depth / 2};
      points[1] = {cx - half, cy - depth / 2 + half};
      points[2] = {cx + half, cy - depth / 2 + half};
      break;
    case ArrowDirection::down:
      points[0] = {cx, cy + depth / 2};
      points[1] = {cx - half, cy + depth / 2 - half};
      points[2] = {cx + half, cy + depth / 2 - half};
      break;
    case ArrowDirection::left:
      points[0] = {cx - depth / 2, cy};
      points[1] = {cx - depth / 2 + half, cy - half};
      points[2] = {cx - depth / 2 + half, cy + half};
      break;
    case ArrowDirection::right:
      points[0] = {cx + depth / 2, cy};
      points[1] = {cx + depth / 2 - half, cy - half};
      points[2] = {cx + depth / 2 - half, cy + half};
      break;
  }
  const COLORREF color = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Polygon(dc, points, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

}  // namespace uikit
