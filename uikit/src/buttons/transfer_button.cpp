// The transfer button "uikitQxfrbtn": a push button with an arrow before its
// caption that points the way the files go, right unless XFRBTN_LEFT.
#include <uikit.h>

#include <algorithm>

#include "buttons/button_face.h"
#include "buttons/push_button.h"

namespace {

constexpr int kArrowSize = 9;    // the arrow's base, in pixels
constexpr int kArrowSpace = 16;  // the room the arrow takes before a caption

void drawTransfer(HWND button, HDC dc, const RECT& area, bool enabled) {
  const bool left = GetWindowLong(button, GWL_STYLE) & XFRBTN_LEFT;
  const auto direction = left ? uikit::ArrowDirection::left : uikit::ArrowDirection::right;
  if (GetWindowTextLength(button) == 0) {
    uikit::drawArrow(dc, area, direction, kArrowSize, enabled);
    return;
  }
  RECT arrow = area;
  arrow.left += 2;
  arrow.right = std::min(area.right, arrow.left + kArrowSpace);
  uikit::drawArrow(dc, arrow, direction, kArrowSize, enabled);
  RECT caption = area;
  caption.left = arrow.right;
  uikit::buttons::drawCaption(button, dc, caption, enabled);
}

}  // namespace

UIKIT_API LRESULT XFRBTNWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::buttons::pushButtonProcedure(window, message, wParam, lParam, drawTransfer);
}
