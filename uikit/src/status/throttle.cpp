// The gauge "uikitQthrottle": a ruler over a sunken bar that fills with the
// position's share of the total.
#include <cstdint>

#include <platform/kernel.h>
#include <uikit.h>

#include "status/throttle.h"

namespace uikit {
namespace {

struct Gauge {
  LONG position;
  LONG total;
  HBRUSH background;
  HBRUSH bar;
  HPEN shadow;
  HPEN highlight;
};

HLOCAL gaugeHandle(HWND window) { return HLOCAL(GetWindowWord(window, 0)); }

bool isMonochrome() {
  HDC dc = GetDC(0);
  bool mono = GetDeviceCaps(dc, PLANES) == 1 && GetDeviceCaps(dc, BITSPIXEL) == 1;
  ReleaseDC(0, dc);
  return mono;
}

void createGauge(HWND window) {
  HLOCAL handle = LocalAlloc(LHND, sizeof(Gauge));
  auto* g = static_cast<Gauge*>(LocalLock(handle));
  if (!g) return;
  const bool mono = isMonochrome();
  g->total = 1;
  g->background = CreateSolidBrush(mono ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
  g->bar = CreateSolidBrush(mono ? RGB(0, 0, 0) : RGB(128, 0, 0));
  g->shadow = CreatePen(PS_SOLID, 1, mono ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNSHADOW));
  g->highlight = CreatePen(PS_SOLID, 1, mono ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNHIGHLIGHT));
  LocalUnlock(handle);
  SetWindowWord(window, 0, handle);
}

void destroyGauge(HWND window) {
  HLOCAL handle = gaugeHandle(window);
  if (auto* g = static_cast<Gauge*>(LocalLock(handle))) {
    DeleteObject(g->background);
    DeleteObject(g->bar);
    DeleteObject(g->shadow);
    DeleteObject(g->highlight);
    LocalUnlock(handle);
  }
  if (handle) LocalFree(handle);
  SetWindowWord(window, 0, 0);
}

void line(HDC dc, HPEN pen, int x1, int y1, int x2, int y2) {
  HGDIOBJ old = SelectObject(dc, pen);
  MoveTo(dc, x1, y1);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
}

// Left and top in `topLeft`, right and bottom in `bottomRight`.
void bevel(HDC dc, const RECT& r, HPEN topLeft, HPEN bottomRight) {
  line(dc, topLeft, r.left, r.bottom, r.left, r.top);
  line(dc, topLeft, r.left, r.top, r.right, r.top);
  line(dc, bottomRight, r.right, r.top, r.right, r.bottom);
  line(dc, bottomRight, r.right, r.bottom, r.left - 1, r.bottom);
}

void drawBar(HDC dc, const Gauge& g, const RECT& inner) {
  RECT area{inner.left + 1, inner.top + 1, inner.right, inner.bottom};
  FillRect(dc, &area, g.background);
  RECT filled = area;
  filled.right = filled.left + barWidth(g.position, g.total, area.right - area.left);
  if (filled.right > filled.left) FillRect(dc, &filled, g.bar);
}

void drawGauge(HDC dc, const Gauge& g, const RECT& client) {
  FillRect(dc, &client, g.background);
  GaugeGeometry geometry = gaugeGeometry(client);
  bevel(dc, geometry.frame, g.shadow, g.highlight);
  bevel(dc, geometry.inner, g.highlight, g.shadow);
  const int width = geometry.inner.right - geometry.inner.left;
  const int top = geometry.frame.top + 6, bottom = geometry.inner.top - 7;
  for (int i = 1; i < 8 && bottom > top; ++i) {
    int x = geometry.inner.left + width * i / 8;
    line(dc, g.highlight, x, top, x, bottom);
    line(dc, g.shadow, x + 1, top + 1, x + 1, bottom + 1);
  }
  drawBar(dc, g, geometry.inner);
}

// Drawn off-screen and copied, so the gauge never flickers.
void paintOffScreen(HWND window, HDC target, bool barOnly) {
  auto* g = static_cast<Gauge*>(LocalLock(gaugeHandle(window)));
  if (!g) return;
  RECT client;
  GetClientRect(window, &client);
  HDC memory = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
  if (memory && bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    GaugeGeometry geometry = gaugeGeometry(client);
    if (barOnly) {
      drawBar(memory, *g, geometry.inner);
      RECT bar{geometry.inner.left + 1, geometry.inner.top + 1, geometry.inner.right, geometry.inner.bottom};
      BitBlt(target, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top, memory, bar.left, bar.top, SRCCOPY);
    } else {
      drawGauge(memory, *g, client);
      BitBlt(target, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    }
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  LocalUnlock(gaugeHandle(window));
}

void setValue(HWND window, UINT message, WPARAM redraw, LPARAM value) {
  auto* g = static_cast<Gauge*>(LocalLock(gaugeHandle(window)));
  if (!g) return;
  (message == THROTTLE_SETTOTAL ? g->total : g->position) = LONG(value);
  LocalUnlock(gaugeHandle(window));
  if (redraw != 1) return;
  if (message == THROTTLE_SETTOTAL) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    return;
  }
  HDC dc = GetDC(window);
  paintOffScreen(window, dc, true);
  ReleaseDC(window, dc);
}

}  // namespace

GaugeGeometry gaugeGeometry(const RECT& client) {
  GaugeGeometry g;
  g.frame = {client.left + 1, client.top + 1, client.right - 2, client.bottom - 2};
  g.inner = {g.frame.left + 4, (g.frame.top + g.frame.bottom) / 2, g.frame.right - 4, g.frame.bottom - 4};
  return g;
}

int barWidth(LONG position, LONG total, int width) {
  if (position <= 0) return 0;
  if (total <= 0) total = 1;
  if (position >= total) return width;
  // Scaled down until position × width fits in 31 bits, as the product must.
  while (int64_t(position) * width > 0x7FFFFFFF) {
    position /= 8;
    total /= 8;
  }
  return total ? int(int64_t(position) * width / total) : width;
}

}  // namespace uikit

UIKIT_API LRESULT THROTTLEWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace uikit;
  switch (message) {
    case WM_CREATE: createGauge(window); return 0;
    case WM_DESTROY: destroyGauge(window); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      paintOffScreen(window, dc, false);
      EndPaint(window, &ps);
      return 0;
    }
    case THROTTLE_SETTOTAL:
    case THROTTLE_SETPOSITION: setValue(window, message, wParam, lParam); return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
