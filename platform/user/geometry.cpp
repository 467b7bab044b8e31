// Window geometry: the non-client insets each style asks for, screen and
// client coordinates, the top-level z-order and where a window's drawing
// lands in its top-level window's surface.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "display/backend.h"
#include "display/display_internal.h"
#include "user/user_internal.h"

namespace platform::user {
namespace {

constexpr int kBorder = 1;
constexpr int kFrame = 4;
constexpr int kCaption = 19;  // the bar and the line below it
constexpr int kScrollBar = 17;

}  // namespace

std::vector<HWND>& topLevelOrder() {
  static std::vector<HWND> order;
  return order;
}

void forgetTopLevel(HWND window) { std::erase(topLevelOrder(), window); }

HWND topLevelOf(HWND window) {
  Window* record = findWindow(window);
  while (record && (record->style & WS_CHILD) && record->parent) {
    window = record->parent;
    record = findWindow(window);
  }
  return window;
}

int frameWidth(const Window& w) {
  if (w.style & WS_THICKFRAME) return kFrame;
  if ((w.style & WS_CAPTION) == WS_DLGFRAME) return kFrame;
  if ((w.style & WS_CAPTION) == WS_CAPTION)
    return (w.style & DS_MODALFRAME) && !(w.style & WS_CHILD) ? kFrame : kBorder;
  if (w.style & WS_BORDER) return kBorder;
  return 0;
}

RECT nonClientInsets(const Window& w) {
  // An iconic window is all non-client: its icon and title are the frame's.
  if (w.minimized) return {0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
  int frame = frameWidth(w);
  RECT insets{frame, frame, frame, frame};
  if ((w.style & WS_CAPTION) == WS_CAPTION) insets.top += kCaption;
  if (w.menu && !(w.style & WS_CHILD)) insets.top += menuBarHeight(w.menu, w.rect.right - w.rect.left - 2 * frame);
  if (w.style & WS_VSCROLL) insets.right += kScrollBar - (frame ? kBorder : 0);
  if (w.style & WS_HSCROLL) insets.bottom += kScrollBar - (frame ? kBorder : 0);
  return insets;
}

RECT windowScreenRect(HWND window) {
  Window* record = findWindow(window);
  if (!record) return {0, 0, 0, 0};
  RECT r = record->rect;
  if ((record->style & WS_CHILD) && record->parent) {
    POINT origin = clientScreenOrigin(record->parent);
    r = gdi::offsetRect(r, origin.x, origin.y);
  }
  return r;
}

POINT clientScreenOrigin(HWND window) {
  Window* record = findWindow(window);
  if (!record) return {0, 0};
  RECT r = windowScreenRect(window);
  RECT insets = nonClientInsets(*record);
  return {r.left + insets.left, r.top + insets.top};
}

bool visibleChain(HWND window) {
  for (Window* record = findWindow(window); record; record = findWindow(record->parent)) {
    if (!(record->style & WS_VISIBLE)) return false;
    if (!(record->style & WS_CHILD)) return true;
  }
  return false;
}

namespace {

RECT clientScreenRect(HWND window) {
  Window* record = findWindow(window);
  RECT r = windowScreenRect(window);
  RECT insets = nonClientInsets(*record);
  return {r.left + insets.left, r.top + insets.top, std::max(r.left + insets.left, r.right - insets.right),
          std::max(r.top + insets.top, r.bottom - insets.bottom)};
}

}  // namespace

bool drawTargetOf(HWND window, bool wholeWindow, DrawTarget* target) {
  Window* record = findWindow(window);
  if (!record) return false;
  HWND top = topLevelOf(window);
  RECT topRect = windowScreenRect(top);
  target->surface = display::windowSurface(top, topRect.right - topRect.left, topRect.bottom - topRect.top);
  display::markDirty(top);
  RECT area = wholeWindow ? windowScreenRect(window) : clientScreenRect(window);
  target->origin = {area.left - topRect.left, area.top - topRect.top};
  target->clip = gdi::Region(gdi::offsetRect(area, -topRect.left, -topRect.top));
  if (!visibleChain(window)) {
    target->clip.clear();
    return true;
  }
  for (Window* up = (record->style & WS_CHILD) ? findWindow(record->parent) : nullptr; up;
       up = (up->style & WS_CHILD) ? findWindow(up->parent) : nullptr)
    target->clip.intersect(gdi::offsetRect(clientScreenRect(up->handle), -topRect.left, -topRect.top));
  if (!wholeWindow && (record->style & WS_CLIPCHILDREN))
    for (HWND child : record->children)
      if (Window* c = findWindow(child); c && (c->style & WS_VISIBLE))
        target->clip.subtract(gdi::offsetRect(windowScreenRect(child), -topRect.left, -topRect.top));
  return true;
}

}  // namespace platform::user

using platform::user::findWindow;
using platform::user::Window;

PLATFORM_API int GetSystemMetrics(int index) {
  const PLATFORMDISPLAYMETRICS& m = platform::display::metrics();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return m.width;
    case SM_CYSCREEN: return m.height;
    case SM_CYFULLSCREEN: return m.height - 20;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 4;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_MOUSEPRESENT: return 1;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return 28;
    case SM_CXMINTRACK: return 100;
    case SM_CYMINTRACK: return 28;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
  }
}

PLATFORM_API void GetWindowRect(HWND window, RECT* rect) {
  if (rect) *rect = platform::user::windowScreenRect(window);
}

PLATFORM_API void GetClientRect(HWND window, RECT* rect) {
  if (!rect) return;
  *rect = {0, 0, 0, 0};
  Window* record = findWindow(window);
  if (!record) return;
  RECT insets = platform::user::nonClientInsets(*record);
  rect->right = std::max(0, record->rect.right - record->rect.left - insets.left - insets.right);
  rect->bottom = std::max(0, record->rect.bottom - record->rect.top - insets.top - insets.bottom);
}

PLATFORM_API void ClientToScreen(HWND window, POINT* point) {
  if (!point || !findWindow(window)) return;
  POINT origin = platform::user::clientScreenOrigin(window);
  point->x += origin.x;
  point->y += origin.y;
}

PLATFORM_API void ScreenToClient(HWND window, POINT* point) {
  if (!point || !findWindow(window)) return;
  POINT origin = platform::user::clientScreenOrigin(window);
  point->x -= origin.x;
  point->y -= origin.y;
}

PLATFORM_API void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  if (!points) return;
  POINT a = from ? platform::user::clientScreenOrigin(from) : POINT{0, 0};
  POINT b = to ? platform::user::clientScreenOrigin(to) : POINT{0, 0};
  for (UINT i = 0; i < count; ++i) {
    points[i].x += a.x - b.x;
    points[i].y += a.y - b.y;
  }
}

PLATFORM_API BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
  if (!rect) return FALSE;
  Window probe;
  probe.style = style;
  RECT insets = platform::user::nonClientInsets(probe);
  rect->left -= insets.left;
  rect->top -= insets.top + (menu ? 19 : 0);
  rect->right += insets.right;
  rect->bottom += insets.bottom;
  return TRUE;
}

namespace {

bool pointIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The deepest visible child under a screen point; disabled children let the
// point fall to their parent, as they take no input.
HWND deepestAt(HWND window, POINT point) {
  Window* record = findWindow(window);
  if (!record) return 0;
  for (HWND child : record->children) {
    Window* c = findWindow(child);
    if (!c || !(c->style & WS_VISIBLE) || !pointIn(platform::user::windowScreenRect(child), point)) continue;
    // Group boxes and labels let the point through to what lies below.
    if (SendMessage(child, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)) == HTTRANSPARENT) continue;
    if (!findWindow(child)) continue;
    if (findWindow(child)->style & WS_DISABLED) return window;
    return deepestAt(child, point);
  }
  return window;
}

}  // namespace

PLATFORM_API HWND WindowFromPoint(POINT point) {
  for (HWND top : platform::user::topLevelOrder()) {
    Window* record = findWindow(top);
    if (!record || !(record->style & WS_VISIBLE) || !pointIn(record->rect, point)) continue;
    return deepestAt(top, point);
  }
  return 0;
}

PLATFORM_API HWND ChildWindowFromPoint(HWND parent, POINT point) {
  Window* record = findWindow(parent);
  if (!record) return 0;
  ClientToScreen(parent, &point);
  for (HWND child : record->children)
    if (pointIn(platform::user::windowScreenRect(child), point)) return child;
  return pointIn(platform::user::windowScreenRect(parent), point) ? parent : 0;
}

PLATFORM_API HWND GetDesktopWindow(void) { return 0; }

PLATFORM_API HWND GetTopWindow(HWND window) {
  if (!window) return platform::user::topLevelOrder().empty() ? 0 : platform::user::topLevelOrder().front();
  return GetWindow(window, GW_CHILD);
}

// Only top-level windows, as on the original platform; the test interface's
// PlatformFindWindow searches below them too.
PLATFORM_API HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  for (HWND top : platform::user::topLevelOrder()) {
    char name[256];
    if (className && (GetClassName(top, name, sizeof name) == 0 || strcasecmp(name, className) != 0)) continue;
    if (windowName && (GetWindowText(top, name, sizeof name), std::strcmp(name, windowName) != 0)) continue;
    return top;
  }
  return 0;
}
