// The host's screen saver is left alone unless something asks to hold it
// off: each hold counts, and the saver is allowed again when the last ends.
#include <platform/display.h>

#include "display/backend.h"

namespace {
int gHolds = 0;
}

PLATFORM_API int PlatformHoldScreenSaver(BOOL hold) {
  int before = gHolds;
  if (hold) ++gHolds;
  else if (gHolds > 0) --gHolds;
  bool changed = (before == 0) != (gHolds == 0);
  if (changed)
    if (platform::display::Backend* b = platform::display::backend()) b->allowScreenSaver(gHolds == 0);
  return gHolds;
}
