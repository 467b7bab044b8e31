// Which part of a window a point is over, as DefWindowProc answers
// WM_NCHITTEST: the sizing frame's eight edges and corners, the caption and
// its boxes, the menu bar, the window scroll bars and the client area.
#include "user/user_internal.h"

namespace platform::user {

int frameWidth(const Window& w);

namespace {

// How far from a corner the frame still sizes both ways: a caption's height.
constexpr int kCornerReach = 19;

bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The edge or corner of a sizing frame under a point known to be on it.
int frameEdge(POINT p, int width, int height, int frame) {
  bool left = p.x < frame, right = p.x >= width - frame;
  bool top = p.y < frame, bottom = p.y >= height - frame;
  if (left || right) {
    top = top || p.y < kCornerReach;
    bottom = bottom || p.y >= height - kCornerReach;
  } else {
    left = p.x < kCornerReach;
    right = p.x >= width - kCornerReach;
  }
  if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
  if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
  return left ? HTLEFT : HTRIGHT;
}

int captionPart(const NonClientParts& parts, POINT p) {
  if (inside(parts.systemBox, p)) return HTSYSMENU;
  if (inside(parts.minimizeBox, p)) return HTMINBUTTON;
  if (inside(parts.maximizeBox, p)) return HTMAXBUTTON;
  return HTCAPTION;
}

}  // namespace

int defaultHitTest(HWND window, POINT screen) {
  Window* record = findWindow(window);
  if (!record) return HTNOWHERE;
  RECT r = windowScreenRect(window);
  POINT p{screen.x - r.left, screen.y - r.top};
  int width = r.right - r.left, height = r.bottom - r.top;
  if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return HTNOWHERE;
  // An icon is picked up and moved as a whole.
  if (record->minimized) return HTCAPTION;
  int frame = frameWidth(*record);
  bool inFrame = p.x < frame || p.y < frame || p.x >= width - frame || p.y >= height - frame;
  if (inFrame)
    return (record->style & WS_THICKFRAME) && !record->maximized ? frameEdge(p, width, height, frame) : HTBORDER;
  NonClientParts parts = nonClientParts(window);
  RECT captionWithLine = parts.caption;
  if (!gdi::emptyRect(captionWithLine)) ++captionWithLine.bottom;
  if (inside(captionWithLine, p)) return captionPart(parts, p);
  if (inside(parts.menuBar, p)) return HTMENU;
  if (inside(parts.verticalBar, p)) return HTVSCROLL;
  if (inside(parts.horizontalBar, p)) return HTHSCROLL;
  RECT insets = nonClientInsets(*record);
  RECT client{insets.left, insets.top, width - insets.right, height - insets.bottom};
  if (inside(client, p)) return HTCLIENT;
  // The square between two window scroll bars sizes the window it corners.
  bool bothBars = (record->style & WS_VSCROLL) && (record->style & WS_HSCROLL);
  if (bothBars && p.x >= client.right && p.y >= client.bottom) return HTGROWBOX;
  return HTBORDER;
}

}  // namespace platform::user
