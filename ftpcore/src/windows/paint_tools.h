// Small drawing steps the engine's controls share: lines in a colour,
// sunken frames, and painting through an off-screen bitmap.
#pragma once

#include <platform/gdi.h>

namespace ftpcore::windows {

inline constexpr COLORREF kLightGrey = RGB(192, 192, 192);
inline constexpr COLORREF kDarkGrey = RGB(128, 128, 128);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

void drawLine(HDC dc, COLORREF colour, int x1, int y1, int x2, int y2);
void fillColour(HDC dc, const RECT& area, COLORREF colour);
// Shadow at top and left, highlight at bottom and right, on the rectangle's
// outermost pixels.
void sunkenFrame(HDC dc, const RECT& area);
void raisedFrame(HDC dc, const RECT& area);

// Paints into a memory bitmap the size of `area` and copies it to `target`
// in one blit, so the control never flickers.
class OffscreenPaint {
 public:
  OffscreenPaint(HDC target, const RECT& area);
  ~OffscreenPaint();
  OffscreenPaint(const OffscreenPaint&) = delete;
  OffscreenPaint& operator=(const OffscreenPaint&) = delete;
  HDC dc() const { return memory_ ? memory_ : target_; }

 private:
  HDC target_;
  RECT area_;
  HDC memory_ = 0;
  HBITMAP bitmap_ = 0;
  HGDIOBJ previous_ = 0;
};

}  // namespace ftpcore::windows
