// Screenshots: a window's surface, or the desktop with every visible
// top-level window over it in z-order, written as an RGB PNG.
#include <png.h>

#include <cstdio>
#include <vector>

#include "display/display_internal.h"
#include "user/user_internal.h"

namespace platform::display {
namespace {

void paintPending() {
  for (HWND top : std::vector<HWND>(platform::user::topLevelOrder()))
    RedrawWindow(top, nullptr, 0, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

gdi::Surface composeScreen() {
  gdi::Surface screen = *desktopSurface();
  auto order = platform::user::topLevelOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (!IsWindowVisible(*it)) continue;
    RECT r = platform::user::windowScreenRect(*it);
    gdi::SurfacePtr surface = windowSurface(*it, r.right - r.left, r.bottom - r.top);
    for (int y = 0; y < surface->height; ++y)
      for (int x = 0; x < surface->width; ++x) screen.put(r.left + x, r.top + y, surface->get(x, y));
  }
  return screen;
}

bool surfaceOf(HWND window, gdi::Surface* out) {
  if (!window) {
    *out = composeScreen();
    return true;
  }
  if (!IsWindow(window)) return false;
  HWND top = platform::user::topLevelOf(window);
  RECT topRect = platform::user::windowScreenRect(top);
  RECT r = platform::user::windowScreenRect(window);
  gdi::SurfacePtr surface = windowSurface(top, topRect.right - topRect.left, topRect.bottom - topRect.top);
  *out = gdi::Surface(r.right - r.left, r.bottom - r.top, 0);
  for (int y = 0; y < out->height; ++y)
    for (int x = 0; x < out->width; ++x)
      out->put(x, y, surface->get(r.left - topRect.left + x, r.top - topRect.top + y));
  return true;
}

bool writePng(const gdi::Surface& surface, const char* path) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  std::vector<png_byte> row(size_t(surface.width) * 3);
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(surface.width), png_uint_32(surface.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.height; ++y) {
      for (int x = 0; x < surface.width; ++x) {
        uint32_t p = surface.get(x, y);
        row[size_t(x) * 3] = png_byte(p >> 16);
        row[size_t(x) * 3 + 1] = png_byte(p >> 8);
        row[size_t(x) * 3 + 2] = png_byte(p);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return std::fclose(file) == 0 && ok;
}

}  // namespace
}  // namespace platform::display

PLATFORM_API BOOL PlatformSaveScreenshot(HWND window, LPCSTR hostPath) {
  if (!hostPath) return FALSE;
  platform::display::paintPending();
  platform::gdi::Surface surface(0, 0);
  if (!platform::display::surfaceOf(window, &surface) || surface.width == 0 || surface.height == 0) return FALSE;
  return platform::display::writePng(surface, hostPath);
}

PLATFORM_API LONG PlatformWindowPixel(HWND window, int x, int y) {
  platform::display::paintPending();
  if (!window) {
    platform::gdi::Surface screen = platform::display::composeScreen();
    return screen.inside(x, y) ? LONG(platform::gdi::toColor(screen.get(x, y))) : -1;
  }
  if (!IsWindow(window)) return -1;
  RECT r = platform::user::windowScreenRect(window);
  if (x < 0 || y < 0 || x >= r.right - r.left || y >= r.bottom - r.top) return -1;
  HWND top = platform::user::topLevelOf(window);
  RECT topRect = platform::user::windowScreenRect(top);
  platform::gdi::SurfacePtr surface = platform::display::windowSurface(top, topRect.right - topRect.left,
                                                                       topRect.bottom - topRect.top);
  int sx = r.left - topRect.left + x, sy = r.top - topRect.top + y;
  return surface->inside(sx, sy) ? LONG(platform::gdi::toColor(surface->get(sx, sy))) : -1;
}
