// The display's fixed metrics: defaults, platform.ini [Display], and the
// test hook that changes them.
#include <cstdlib>
#include <cstring>
#include <string>

#include <platform/kernel.h>

#include "display/backend.h"
#include "display/display_internal.h"

namespace platform::display {
namespace {

PLATFORMDISPLAYMETRICS loadMetrics() {
  PLATFORMDISPLAYMETRICS m{800, 600, 8, 96, 0, 0};
  std::string ini = std::string(PlatformHomeDirectory()) + "/platform.ini";
  m.width = int(GetPrivateProfileInt("Display", "Width", m.width, ini.c_str()));
  m.height = int(GetPrivateProfileInt("Display", "Height", m.height, ini.c_str()));
  m.bitsPerPixel = int(GetPrivateProfileInt("Display", "BitsPerPixel", m.bitsPerPixel, ini.c_str()));
  if (m.width < 320 || m.width > 4096) m.width = 800;
  if (m.height < 200 || m.height > 4096) m.height = 600;
  if (m.bitsPerPixel != 1 && m.bitsPerPixel != 4 && m.bitsPerPixel != 8 && m.bitsPerPixel != 16 &&
      m.bitsPerPixel != 24 && m.bitsPerPixel != 32)
    m.bitsPerPixel = 8;
  return m;
}

PLATFORMDISPLAYMETRICS& current() {
  static PLATFORMDISPLAYMETRICS m = loadMetrics();
  return m;
}

}  // namespace

const PLATFORMDISPLAYMETRICS& metrics() { return current(); }

}  // namespace platform::display

PLATFORM_API void PlatformGetDisplayMetrics(PLATFORMDISPLAYMETRICS* metrics) {
  if (metrics) *metrics = platform::display::current();
}

PLATFORM_API void PlatformSetDisplayMetrics(const PLATFORMDISPLAYMETRICS* metrics) {
  if (!metrics || metrics->width <= 0 || metrics->height <= 0 || metrics->width > 4096 || metrics->height > 4096)
    return;
  platform::display::current() = *metrics;
  if (platform::display::current().logPixels <= 0) platform::display::current().logPixels = 96;
}

PLATFORM_API LPCSTR PlatformDisplayName(void) {
  platform::display::Backend* backend = platform::display::backend();
  return backend ? backend->name() : "headless";
}
