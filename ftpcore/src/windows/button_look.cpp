// The toolbar button's looks. The picture's top-left pixel is its
// background colour; a grayed picture keeps only its outline, drawn dark
// grey over a white copy one pixel down and right, as etched into the face.
#include "windows/button_look.h"

#include <algorithm>

#include "windows/paint_tools.h"

namespace ftpcore::windows {
namespace {

void stipple(HDC dc, const RECT& r) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left + ((y - r.top) & 1); x < r.right; x += 2) SetPixel(dc, x, y, kWhite);
}

void etched(HDC dc, HDC picture, int x, int y, int width, int height) {
  COLORREF background = GetPixel(picture, 0, 0);
  for (COLORREF ink : {kWhite, kDarkGrey}) {
    int shift = ink == kWhite ? 1 : 0;
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < width; ++px) {
        COLORREF c = GetPixel(picture, px, py);
        // Light pixels of the picture vanish into the face like the background.
        bool light = GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 192;
        if (c != background && !light) SetPixel(dc, x + px + shift, y + py + shift, ink);
      }
  }
}

void drawPicture(HDC dc, const RECT& inner, const ButtonFace& face, int shift) {
  if (!face.bitmap) return;
  HDC picture = CreateCompatibleDC(dc);
  if (!picture) return;
  HGDIOBJ previous = SelectObject(picture, face.bitmap);
  int w = std::min(face.width, int(inner.right - inner.left));
  int h = std::min(face.height, int(inner.bottom - inner.top));
  int x = inner.left + (inner.right - inner.left - w) / 2 + shift;
  int y = inner.top + (inner.bottom - inner.top - h) / 2 + shift;
  if (face.grayed) etched(dc, picture, x, y, w, h);
  else BitBlt(dc, x, y, w, h, picture, 0, 0, SRCCOPY);
  SelectObject(picture, previous);
  DeleteDC(picture);
}

}  // namespace

void drawButtonFace(HDC dc, const RECT& area, const ButtonFace& face) {
  fillColour(dc, area, kLightGrey);
  bool down = face.pressed || face.checked;
  RECT inner{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
  if (face.checked && !face.pressed) stipple(dc, inner);
  if (down) {
    sunkenFrame(dc, area);
    drawLine(dc, kDarkGrey, area.left + 1, area.top + 1, area.right - 1, area.top + 1);
    drawLine(dc, kDarkGrey, area.left + 1, area.top + 1, area.left + 1, area.bottom - 1);
  } else {
    raisedFrame(dc, area);
    drawLine(dc, kDarkGrey, area.left + 1, area.bottom - 2, area.right - 1, area.bottom - 2);
    drawLine(dc, kDarkGrey, area.right - 2, area.top + 1, area.right - 2, area.bottom - 1);
  }
  drawPicture(dc, inner, face, down ? 1 : 0);
}

}  // namespace ftpcore::windows
