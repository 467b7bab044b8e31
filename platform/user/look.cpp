// The platform's own look, in the manner of the original: black outlines,
// white and grey bevels on a light grey face.
#include <map>

#include "user/look.h"
#include "user/user_internal.h"

namespace platform::user {

HBRUSH sysBrush(int colorIndex) {
  static std::map<int, std::pair<COLORREF, HBRUSH>> brushes;
  COLORREF color = GetSysColor(colorIndex);
  auto& slot = brushes[colorIndex];
  if (!slot.second || slot.first != color) {
    if (slot.second) DeleteObject(slot.second);
    slot = {color, CreateSolidBrush(color)};
  }
  return slot.second;
}

void fillColor(HDC dc, const RECT& r, int colorIndex) { FillRect(dc, &r, sysBrush(colorIndex)); }
void frameColor(HDC dc, const RECT& r, int colorIndex) { FrameRect(dc, &r, sysBrush(colorIndex)); }

void drawButtonFace(HDC dc, RECT r, bool pressed, bool outline) {
  if (outline) {
    frameColor(dc, r, COLOR_WINDOWFRAME);
    InflateRect(&r, -1, -1);
  }
  fillColor(dc, r, COLOR_BTNFACE);
  if (pressed) {
    fillColor(dc, {r.left, r.top, r.right, r.top + 1}, COLOR_BTNSHADOW);
    fillColor(dc, {r.left, r.top, r.left + 1, r.bottom}, COLOR_BTNSHADOW);
    return;
  }
  fillColor(dc, {r.left, r.top, r.right - 1, r.top + 1}, COLOR_BTNHIGHLIGHT);
  fillColor(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, COLOR_BTNHIGHLIGHT);
  fillColor(dc, {r.left, r.bottom - 1, r.right, r.bottom}, COLOR_BTNSHADOW);
  fillColor(dc, {r.right - 1, r.top, r.right, r.bottom}, COLOR_BTNSHADOW);
  if (r.right - r.left > 6 && r.bottom - r.top > 6) {
    fillColor(dc, {r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, COLOR_BTNSHADOW);
    fillColor(dc, {r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, COLOR_BTNSHADOW);
  }
}

void drawArrow(HDC dc, const RECT& r, Arrow direction, bool enabled) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  int size = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
  HBRUSH brush = sysBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (int i = 0; i < size; ++i) {
    RECT line{};
    switch (direction) {
      case Arrow::Up: line = {cx - i, cy - size / 2 + i, cx + i + 1, cy - size / 2 + i + 1}; break;
      case Arrow::Down:
        line = {cx - (size - 1 - i), cy - size / 2 + i, cx + (size - 1 - i) + 1, cy - size / 2 + i + 1};
        break;
      case Arrow::Left: line = {cx - size / 2 + i, cy - i, cx - size / 2 + i + 1, cy + i + 1}; break;
      case Arrow::Right:
        line = {cx - size / 2 + i, cy - (size - 1 - i), cx - size / 2 + i + 1, cy + (size - 1 - i) + 1};
        break;
    }
    FillRect(dc, &line, brush);
  }
}

int scrollThumbSize(const RECT& r, bool vertical) {
  return vertical ? std::min(r.right - r.left, 17) : std::min(r.bottom - r.top, 17);
}

void drawScrollBarIn(HDC dc, const RECT& r, bool vertical, int minimum, int maximum, int position, bool enabled) {
  int arrow = vertical ? std::min(r.right - r.left, (r.bottom - r.top) / 2)
                       : std::min(r.bottom - r.top, (r.right - r.left) / 2);
  RECT first = vertical ? RECT{r.left, r.top, r.right, r.top + arrow} : RECT{r.left, r.top, r.left + arrow, r.bottom};
  RECT second = vertical ? RECT{r.left, r.bottom - arrow, r.right, r.bottom}
                         : RECT{r.right - arrow, r.top, r.right, r.bottom};
  RECT track = vertical ? RECT{r.left, first.bottom, r.right, second.top}
                        : RECT{first.right, r.top, second.left, r.bottom};
  fillColor(dc, r, COLOR_SCROLLBAR);
  frameColor(dc, r, COLOR_WINDOWFRAME);
  drawButtonFace(dc, first, false, true);
  drawButtonFace(dc, second, false, true);
  drawArrow(dc, first, vertical ? Arrow::Up : Arrow::Left, enabled && maximum > minimum);
  drawArrow(dc, second, vertical ? Arrow::Down : Arrow::Right, enabled && maximum > minimum);
  if (!enabled || maximum <= minimum) return;
  int thumb = scrollThumbSize(r, vertical);
  int room = (vertical ? track.bottom - track.top : track.right - track.left) - thumb;
  if (room < 0) return;
  int offset = int((long long)(position - minimum) * room / std::max(1, maximum - minimum));
  RECT box = vertical ? RECT{r.left, track.top + offset, r.right, track.top + offset + thumb}
                      : RECT{track.left + offset, r.top, track.left + offset + thumb, r.bottom};
  drawButtonFace(dc, box, false, true);
}

HFONT controlFontOrDefault(HFONT font) { return font ? font : HFONT(GetStockObject(SYSTEM_FONT)); }

}  // namespace platform::user
