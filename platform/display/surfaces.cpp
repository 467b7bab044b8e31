// The headless display keeps one surface per top-level window and a desktop.
#include <map>

#include "display/display_internal.h"

namespace platform::display {
namespace {

std::map<HWND, gdi::SurfacePtr>& surfaces() {
  static std::map<HWND, gdi::SurfacePtr> map;
  return map;
}

}  // namespace

gdi::SurfacePtr windowSurface(HWND topLevel, int width, int height) {
  gdi::SurfacePtr& slot = surfaces()[topLevel];
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!slot || slot->width != width || slot->height != height) {
    auto made = std::make_shared<gdi::Surface>(width, height, 0xFFFFFF);
    if (slot)
      for (int y = 0; y < std::min(height, slot->height); ++y)
        for (int x = 0; x < std::min(width, slot->width); ++x) made->put(x, y, slot->get(x, y));
    slot = made;
  }
  return slot;
}

void dropWindowSurface(HWND topLevel) { surfaces().erase(topLevel); }

gdi::SurfacePtr desktopSurface() {
  static gdi::SurfacePtr desktop;
  const PLATFORMDISPLAYMETRICS& m = metrics();
  if (!desktop || desktop->width != m.width || desktop->height != m.height)
    desktop = std::make_shared<gdi::Surface>(m.width, m.height, gdi::toPixel(GetSysColor(COLOR_BACKGROUND)));
  return desktop;
}

}  // namespace platform::display
