// Moving and sizing a window by its frame, and the caption's size boxes.
// Each runs a loop of its own that holds the capture and takes its messages
// with GetMessage, so it sleeps in the idle wait between events; whatever
// else arrives meanwhile (painting, timers, posts) is dispatched as usual.
#include <algorithm>

#include "user/user_internal.h"

namespace platform::user {
namespace {

// The distance one arrow key moves a window or one of its edges.
constexpr int kKeyStep = 8;

struct Edges {
  bool left = false, top = false, right = false, bottom = false;
};

// The low four bits of SC_SIZE name the edge: 1 left, 2 right, 3 top, 4 top
// left, 5 top right, 6 bottom, 7 bottom left, 8 bottom right, as the hit
// codes HTLEFT to HTBOTTOMRIGHT do in the same order.
Edges edgesOf(int side) {
  int hit = side + HTLEFT - 1;
  Edges e;
  e.left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  e.right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
  e.top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  e.bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
  return e;
}

// The first arrow key of a size by keyboard picks the edge it moves.
int sideForKey(WPARAM key) {
  switch (key) {
    case VK_LEFT: return HTLEFT - HTLEFT + 1;
    case VK_RIGHT: return HTRIGHT - HTLEFT + 1;
    case VK_UP: return HTTOP - HTLEFT + 1;
    case VK_DOWN: return HTBOTTOM - HTLEFT + 1;
    default: return 0;
  }
}

// One side's new place, kept within the tracking limits by moving it back
// towards the opposite side, which stays where it is.
void sizeSide(LONG* moving, LONG fixed, int delta, int least, int most, bool before) {
  int length = before ? fixed - (*moving + delta) : (*moving + delta) - fixed;
  length = std::clamp(length, least, std::max(least, most));
  *moving = before ? fixed - length : fixed + length;
}

RECT trackedRect(const RECT& start, bool moving, Edges edges, POINT delta, const MINMAXINFO& limits) {
  if (moving) return gdi::offsetRect(start, delta.x, delta.y);
  RECT r = start;
  if (edges.left) sizeSide(&r.left, start.right, delta.x, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x, true);
  if (edges.right) sizeSide(&r.right, start.left, delta.x, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x, false);
  if (edges.top) sizeSide(&r.top, start.bottom, delta.y, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y, true);
  if (edges.bottom) sizeSide(&r.bottom, start.top, delta.y, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y, false);
  return r;
}

void place(HWND window, const RECT& r) {
  SetWindowPos(window, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateWindow(window);
}

bool isArrow(WPARAM key) { return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN; }

POINT arrowStep(WPARAM key) {
  switch (key) {
    case VK_LEFT: return {-kKeyStep, 0};
    case VK_RIGHT: return {kKeyStep, 0};
    case VK_UP: return {0, -kKeyStep};
    default: return {0, kKeyStep};
  }
}

// The caption box held down: pressed while the pointer stays over it; the
// command is taken only when the button is let go over the box.
bool trackBox(HWND window, int box) {
  Window* record = findWindow(window);
  if (!record) return false;
  SetCapture(window);
  bool over = true, done = false;
  auto show = [&](bool pressed) {
    if (Window* w = findWindow(window)) w->pressedBox = pressed ? box : 0;
    RedrawWindow(window, nullptr, 0, RDW_FRAME | RDW_UPDATENOW);
  };
  show(true);
  MSG msg;
  while (!done && GetCapture() == window) {
    if (!GetMessage(&msg, 0, 0, 0)) {
      PostQuitMessage(int(msg.wParam));
      break;
    }
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
      bool now = defaultHitTest(window, msg.pt) == box;
      if (now != over) show(now);
      over = now;
      done = msg.message == WM_LBUTTONUP;
    } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      over = false;
      done = true;
    } else if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) {
      DispatchMessage(&msg);
    }
  }
  if (GetCapture() == window) ReleaseCapture();
  if (IsWindow(window)) show(false);
  return done && over && IsWindow(window);
}

}  // namespace

void trackMoveSize(HWND window, WPARAM command, POINT start) {
  Window* record = findWindow(window);
  bool moving = (command & 0xFFF0) == SC_MOVE;
  if (!record || record->maximized) return;
  if (!moving && (record->minimized || !(record->style & WS_THICKFRAME))) return;
  int side = moving ? 0 : int(command & 0x000F);
  MINMAXINFO limits = minMaxInfo(window);
  record = findWindow(window);
  if (!record) return;
  const RECT original = record->rect;
  POINT pointer = start, delta{0, 0};
  SetCapture(window);
  MSG msg;
  bool done = false;
  while (!done && IsWindow(window) && GetCapture() == window) {
    if (!GetMessage(&msg, 0, 0, 0)) {
      PostQuitMessage(int(msg.wParam));
      break;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONUP:
        delta = {msg.pt.x - pointer.x, msg.pt.y - pointer.y};
        done = msg.message == WM_LBUTTONUP;
        break;
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) {
          place(window, original);
          done = true;
          continue;
        }
        if (msg.wParam == VK_RETURN) done = true;
        if (isArrow(msg.wParam)) {
          if (!moving && side == 0) side = sideForKey(msg.wParam);
          POINT step = arrowStep(msg.wParam);
          delta = {delta.x + step.x, delta.y + step.y};
        }
        break;
      case WM_KEYUP:
      case WM_CHAR:
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP:
      case WM_SYSCHAR:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP: continue;
      default: DispatchMessage(&msg); continue;
    }
    if (moving || side) place(window, trackedRect(original, moving, edgesOf(side), delta, limits));
  }
  if (IsWindow(window) && GetCapture() == window) ReleaseCapture();
}

LRESULT nonClientMouse(HWND window, UINT message, WPARAM hit, POINT screen) {
  int code = int(int16_t(hit));
  LPARAM at = MAKELPARAM(screen.x, screen.y);
  bool maximizable = GetWindowLong(window, GWL_STYLE) & WS_MAXIMIZEBOX;
  if (message == WM_NCLBUTTONDBLCLK) {
    if (code == HTSYSMENU) return SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, at);
    if (code == HTCAPTION && IsIconic(window)) return SendMessage(window, WM_SYSCOMMAND, SC_RESTORE, at);
    if (code == HTCAPTION && maximizable)
      return SendMessage(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, at);
    message = WM_NCLBUTTONDOWN;  // elsewhere a second click acts as a first
  }
  if (message != WM_NCLBUTTONDOWN) return 0;
  RECT r = windowScreenRect(window);
  POINT inWindow{screen.x - r.left, screen.y - r.top};
  NonClientParts parts = nonClientParts(window);
  switch (code) {
    case HTCAPTION: return SendMessage(window, WM_SYSCOMMAND, SC_MOVE | (HTCAPTION & 0x0F), at);
    case HTSYSMENU: return SendMessage(window, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, at);
    case HTMINBUTTON:
      if (trackBox(window, HTMINBUTTON)) SendMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, at);
      return 0;
    case HTMAXBUTTON:
      if (trackBox(window, HTMAXBUTTON))
        SendMessage(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, at);
      return 0;
    case HTGROWBOX: return SendMessage(window, WM_SYSCOMMAND, SC_SIZE | (HTBOTTOMRIGHT - HTLEFT + 1), at);
    case HTVSCROLL: clickWindowScrollBar(window, true, inWindow, parts.verticalBar); return 0;
    case HTHSCROLL: clickWindowScrollBar(window, false, inWindow, parts.horizontalBar); return 0;
    case HTMENU: clickMenuBar(window, inWindow, parts.menuBar); return 0;
    default: break;
  }
  if (code >= HTSIZEFIRST && code <= HTSIZELAST)
    return SendMessage(window, WM_SYSCOMMAND, SC_SIZE | (code - HTLEFT + 1), at);
  return 0;
}

}  // namespace platform::user
