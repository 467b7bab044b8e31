// How a toolbar button looks: raised, pressed, checked (sunken on a
// stippled face) and grayed (the picture etched).
#pragma once

#include <platform/gdi.h>

namespace ftpcore::windows {

struct ButtonFace {
  HBITMAP bitmap;
  int width;
  int height;
  bool pressed;
  bool checked;
  bool grayed;
};

void drawButtonFace(HDC dc, const RECT& area, const ButtonFace& face);

}  // namespace ftpcore::windows
