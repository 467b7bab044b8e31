// The system colours, with the defaults of the original platform's standard
// colour scheme.
#include "gdi/gdi_internal.h"
#include "user/user_internal.h"

namespace {

COLORREF gSysColors[COLOR_BTNHIGHLIGHT + 1] = {
    RGB(192, 192, 192),  // scroll bar
    RGB(192, 192, 192),  // desktop
    RGB(0, 0, 128),      // active caption
    RGB(255, 255, 255),  // inactive caption
    RGB(255, 255, 255),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(255, 255, 255),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // gray text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // inactive caption text
    RGB(255, 255, 255),  // button highlight
};

}  // namespace

PLATFORM_API COLORREF GetSysColor(int index) {
  return index >= 0 && index <= COLOR_BTNHIGHLIGHT ? gSysColors[index] : 0;
}

PLATFORM_API void SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  if (!indexes || !colors) return;
  for (int i = 0; i < count; ++i)
    if (indexes[i] >= 0 && indexes[i] <= COLOR_BTNHIGHLIGHT) gSysColors[indexes[i]] = colors[i] & 0xFFFFFF;
}
