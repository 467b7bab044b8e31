// The gauge's geometry and bar arithmetic.
#pragma once

#include <platform/gdi.h>

namespace uikit {

struct GaugeGeometry {
  RECT frame;  // the sunken frame
  RECT inner;  // the raised box that holds the bar
};

GaugeGeometry gaugeGeometry(const RECT& client);

// Pixels of the bar for `position` of `total` on `width`.
int barWidth(LONG position, LONG total, int width);

}  // namespace uikit
