// Filled and outlined shapes, lines and pixels, clipped to the DC.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gdi/gdi_internal.h"

namespace platform::gdi {

bool brushPixel(HBRUSH brush, int sx, int sy, uint32_t* pixel) {
  if (brush && brush <= COLOR_BTNHIGHLIGHT + 1) {  // a class background: colour index + 1
    *pixel = toPixel(GetSysColor(brush - 1));
    return true;
  }
  GdiObject* object = findObject(brush, ObjectKind::Brush);
  if (!object || object->brush.lbStyle == BS_NULL) return false;
  if (object->brush.lbStyle == BS_PATTERN && object->pattern && object->pattern->width > 0 &&
      object->pattern->height > 0) {
    const Surface& p = *object->pattern;
    *pixel = p.get(((sx % p.width) + p.width) % p.width, ((sy % p.height) + p.height) % p.height);
    return true;
  }
  *pixel = toPixel(object->brush.lbColor);
  return true;
}

void plot(DeviceContext& dc, int x, int y, uint32_t pixel) {
  POINT o = drawOrigin(dc);
  int sx = x + o.x, sy = y + o.y;
  if (!clipContains(dc, sx, sy)) return;
  if (dc.surface->mono) {
    uint32_t sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    pixel = sum / 3 >= 128 ? 0xFFFFFF : 0;
  }
  switch (dc.state.rop2) {
    case R2_NOT: dc.surface->put(sx, sy, ~dc.surface->get(sx, sy) & 0xFFFFFF); break;
    case R2_XORPEN: dc.surface->put(sx, sy, (dc.surface->get(sx, sy) ^ pixel) & 0xFFFFFF); break;
    default: dc.surface->put(sx, sy, pixel);
  }
}

namespace {

// Calls visit(sx, sy) for every surface pixel of r (logical) inside the clip.
template <typename F>
void forClipped(DeviceContext& dc, RECT r, F&& visit) {
  if (!dc.surface) return;
  POINT o = drawOrigin(dc);
  r = offsetRect(r, o.x, o.y);
  r = intersectRects(r, RECT{0, 0, dc.surface->width, dc.surface->height});
  for (const RECT& piece : dc.state.clip.rects()) {
    RECT i = intersectRects(r, piece);
    for (int y = i.top; y < i.bottom; ++y)
      for (int x = i.left; x < i.right; ++x) visit(x, y);
  }
}

uint32_t monoAdjusted(const DeviceContext& dc, uint32_t pixel) {
  if (!dc.surface->mono) return pixel;
  uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return (r + g + b) / 3 >= 128 ? 0xFFFFFF : 0;
}

uint32_t penPixel(const DeviceContext& dc, bool* visible) {
  GdiObject* pen = findObject(dc.state.pen, ObjectKind::Pen);
  *visible = pen && pen->pen.lopnStyle != PS_NULL;
  return pen ? toPixel(pen->pen.lopnColor) : 0;
}

int penWidth(const DeviceContext& dc) {
  GdiObject* pen = findObject(dc.state.pen, ObjectKind::Pen);
  return pen ? std::max(1, pen->pen.lopnWidth.x) : 1;
}

bool penDotted(const DeviceContext& dc) {
  GdiObject* pen = findObject(dc.state.pen, ObjectKind::Pen);
  return pen && (pen->pen.lopnStyle == PS_DOT || pen->pen.lopnStyle == PS_DASH);
}

void line(DeviceContext& dc, int x0, int y0, int x1, int y1, bool lastPoint) {
  bool visible = false;
  uint32_t pixel = penPixel(dc, &visible);
  if (!visible) return;
  int width = penWidth(dc);
  bool dotted = penDotted(dc);
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (int n = 0;; ++n) {
    bool end = x0 == x1 && y0 == y1;
    if ((!end || lastPoint) && (!dotted || n % 2 == 0)) {
      for (int w = 0; w < width; ++w) plot(dc, x0 + (dy == 0 ? 0 : w), y0 + (dy == 0 ? w : 0), pixel);
    }
    if (end) break;
    int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y0 += stepY;
    }
  }
}

// Even-odd scanline fill of a polygon with the selected brush.
void fillPolygon(DeviceContext& dc, const POINT* points, int count) {
  if (count < 3) return;
  int top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < count; ++i) {
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  std::vector<int> crossings;
  POINT o = drawOrigin(dc);
  for (int y = top; y < bottom; ++y) {
    crossings.clear();
    double cy = y + 0.5;
    for (int i = 0; i < count; ++i) {
      POINT a = points[i], b = points[(i + 1) % count];
      if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy))
        crossings.push_back(int(a.x + (cy - a.y) * (b.x - a.x) / double(b.y - a.y) + 0.5));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2)
      for (int x = crossings[i]; x < crossings[i + 1]; ++x) {
        uint32_t pixel;
        if (brushPixel(dc.state.brush, x + o.x, y + o.y, &pixel)) plot(dc, x, y, pixel);
      }
  }
}

}  // namespace

void fillSolid(DeviceContext& dc, RECT r, uint32_t pixel) {
  uint32_t value = monoAdjusted(dc, pixel);
  forClipped(dc, r, [&](int x, int y) { dc.surface->put(x, y, value); });
}

// A solid brush is looked up once, not once a pixel: rows of a long list
// are filled with it on every paint.
bool isSolidBrush(HBRUSH brush) {
  if (brush && brush <= COLOR_BTNHIGHLIGHT + 1) return true;
  GdiObject* object = findObject(brush, ObjectKind::Brush);
  return object && object->brush.lbStyle != BS_NULL && object->brush.lbStyle != BS_PATTERN;
}

void fillWithBrush(DeviceContext& dc, RECT r, HBRUSH brush) {
  uint32_t solid;
  if (isSolidBrush(brush) && brushPixel(brush, 0, 0, &solid)) {
    solid = monoAdjusted(dc, solid);
    forClipped(dc, r, [&](int x, int y) { dc.surface->put(x, y, solid); });
    return;
  }
  forClipped(dc, r, [&](int x, int y) {
    uint32_t pixel;
    if (brushPixel(brush, x, y, &pixel)) dc.surface->put(x, y, monoAdjusted(dc, pixel));
  });
}

void invertArea(DeviceContext& dc, RECT r) {
  forClipped(dc, r, [&](int x, int y) { dc.surface->put(x, y, ~dc.surface->get(x, y) & 0xFFFFFF); });
}

void patternArea(DeviceContext& dc, RECT r, bool invert) {
  forClipped(dc, r, [&](int x, int y) {
    uint32_t pixel;
    if (!brushPixel(dc.state.brush, x, y, &pixel)) return;
    dc.surface->put(x, y, invert ? (dc.surface->get(x, y) ^ pixel) & 0xFFFFFF : monoAdjusted(dc, pixel));
  });
}

}  // namespace platform::gdi

using namespace platform::gdi;

PLATFORM_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DeviceContext* record = findDC(dc);
  if (!record || !rect) return 0;
  fillWithBrush(*record, *rect, brush);
  return 1;
}

PLATFORM_API int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DeviceContext* record = findDC(dc);
  if (!record || !rect || emptyRect(*rect)) return 0;
  const RECT& r = *rect;
  fillWithBrush(*record, {r.left, r.top, r.right, r.top + 1}, brush);
  fillWithBrush(*record, {r.left, r.bottom - 1, r.right, r.bottom}, brush);
  fillWithBrush(*record, {r.left, r.top, r.left + 1, r.bottom}, brush);
  fillWithBrush(*record, {r.right - 1, r.top, r.right, r.bottom}, brush);
  return 1;
}

PLATFORM_API void InvertRect(HDC dc, const RECT* rect) {
  if (DeviceContext* record = findDC(dc); record && rect) invertArea(*record, *rect);
}

// A dotted frame drawn by inversion, so drawing it twice removes it.
PLATFORM_API void DrawFocusRect(HDC dc, const RECT* rect) {
  DeviceContext* record = findDC(dc);
  if (!record || !rect || emptyRect(*rect)) return;
  const RECT& r = *rect;
  for (int x = r.left; x < r.right; ++x)
    if ((x - r.left) % 2 == 0) {
      invertArea(*record, {x, r.top, x + 1, r.top + 1});
      invertArea(*record, {x, r.bottom - 1, x + 1, r.bottom});
    }
  for (int y = r.top + 1; y < r.bottom - 1; ++y)
    if ((y - r.top) % 2 == 0) {
      invertArea(*record, {r.left, y, r.left + 1, y + 1});
      invertArea(*record, {r.right - 1, y, r.right, y + 1});
    }
}

PLATFORM_API BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* record = findDC(dc);
  if (!record) return FALSE;
  fillWithBrush(*record, {left + 1, top + 1, right - 1, bottom - 1}, record->state.brush);
  bool visible = false;
  uint32_t pixel = penPixel(*record, &visible);
  if (visible) {
    int w = penWidth(*record);
    fillSolid(*record, {left, top, right, top + w}, pixel);
    fillSolid(*record, {left, bottom - w, right, bottom}, pixel);
    fillSolid(*record, {left, top, left + w, bottom}, pixel);
    fillSolid(*record, {right - w, top, right, bottom}, pixel);
  }
  return TRUE;
}

PLATFORM_API BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* record = findDC(dc);
  if (!record || right <= left || bottom <= top) return FALSE;
  double cx = (left + right - 1) / 2.0, cy = (top + bottom - 1) / 2.0;
  double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
  bool visible = false;
  uint32_t pen = penPixel(*record, &visible);
  POINT o = drawOrigin(*record);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      double nx = (x - cx) / rx, ny = (y - cy) / ry, d = nx * nx + ny * ny;
      if (d > 1.0) continue;
      double inner = ((x - cx) / (rx - 1)) * ((x - cx) / (rx - 1)) + ((y - cy) / (ry - 1)) * ((y - cy) / (ry - 1));
      uint32_t pixel;
      if (visible && inner > 1.0) plot(*record, x, y, pen);
      else if (brushPixel(record->state.brush, x + o.x, y + o.y, &pixel)) plot(*record, x, y, pixel);
    }
  return TRUE;
}

PLATFORM_API BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  DeviceContext* record = findDC(dc);
  if (!record) return FALSE;
  if (previous) *previous = record->state.position;
  record->state.position = {x, y};
  return TRUE;
}

PLATFORM_API DWORD MoveTo(HDC dc, int x, int y) {
  POINT previous{0, 0};
  if (!MoveToEx(dc, x, y, &previous)) return 0;
  return DWORD(MAKELONG(previous.x, previous.y));
}

// Like the original, the last point of a line is not drawn.
PLATFORM_API BOOL LineTo(HDC dc, int x, int y) {
  DeviceContext* record = findDC(dc);
  if (!record) return FALSE;
  line(*record, record->state.position.x, record->state.position.y, x, y, false);
  record->state.position = {x, y};
  return TRUE;
}

PLATFORM_API BOOL Polyline(HDC dc, const POINT* points, int count) {
  DeviceContext* record = findDC(dc);
  if (!record || !points || count < 2) return FALSE;
  for (int i = 0; i + 1 < count; ++i) line(*record, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, false);
  return TRUE;
}

PLATFORM_API BOOL Polygon(HDC dc, const POINT* points, int count) {
  DeviceContext* record = findDC(dc);
  if (!record || !points || count < 2) return FALSE;
  fillPolygon(*record, points, count);
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[(i + 1) % count];
    line(*record, a.x, a.y, b.x, b.y, false);
  }
  return TRUE;
}

PLATFORM_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  DeviceContext* record = findDC(dc);
  if (!record) return COLORREF(-1);
  plot(*record, x, y, toPixel(color));
  return color & 0xFFFFFF;
}

PLATFORM_API COLORREF GetPixel(HDC dc, int x, int y) {
  DeviceContext* record = findDC(dc);
  if (!record) return COLORREF(-1);
  POINT o = drawOrigin(*record);
  if (!clipContains(*record, x + o.x, y + o.y)) return COLORREF(-1);
  return toColor(record->surface->get(x + o.x, y + o.y));
}

PLATFORM_API BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  DeviceContext* record = findDC(dc);
  if (!record) return FALSE;
  RECT r{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)};
  switch (rop) {
    case PATCOPY: patternArea(*record, r, false); return TRUE;
    case PATINVERT: patternArea(*record, r, true); return TRUE;
    case DSTINVERT: invertArea(*record, r); return TRUE;
    case BLACKNESS: fillSolid(*record, r, 0); return TRUE;
    case WHITENESS: fillSolid(*record, r, 0xFFFFFF); return TRUE;
    default: return FALSE;
  }
}
