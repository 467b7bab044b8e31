// Invalidation and painting: update regions per window, WM_PAINT when the
// queue has nothing else, parents before their children, and BeginPaint's
// background erase.
#include <platform/kernel.h>

#include "gdi/gdi_internal.h"
#include "user/user_internal.h"

namespace platform::user {
namespace {

RECT clientRectOf(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return r;
}

bool needsPaint(const Window& w) { return !w.update.empty() || w.ncPaint; }

// The first window, parents before children and top-level windows in z-order,
// that waits for painting.
HWND findPending(HWND window, HWND filter) {
  Window* record = findWindow(window);
  if (!record || !(record->style & WS_VISIBLE)) return 0;
  if (needsPaint(*record) && (!filter || filter == window)) return window;
  for (HWND child : record->children)
    if (HWND found = findPending(child, filter)) return found;
  return 0;
}

}  // namespace

void invalidateWindow(HWND window, const RECT* clientRect, bool erase, bool withChildren) {
  Window* record = findWindow(window);
  if (!record) return;
  RECT client = clientRectOf(window);
  RECT area = clientRect ? gdi::intersectRects(*clientRect, client) : client;
  if (!clientRect) record->ncPaint = true;
  if (!gdi::emptyRect(area)) {
    record->update.add(area);
    record->erase = record->erase || erase;
  }
  if (!withChildren || (record->style & WS_CLIPCHILDREN)) return;
  for (HWND child : std::vector<HWND>(record->children)) {
    Window* c = findWindow(child);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    RECT inChild = gdi::intersectRects(area, c->rect);
    if (gdi::emptyRect(inChild)) continue;
    RECT insets = nonClientInsets(*c);
    bool whole = inChild.left == c->rect.left && inChild.top == c->rect.top && inChild.right == c->rect.right &&
                 inChild.bottom == c->rect.bottom;
    if (whole) {
      invalidateWindow(child, nullptr, erase, true);
    } else {
      if (insets.left || insets.top || insets.right || insets.bottom) c->ncPaint = true;
      RECT local = gdi::offsetRect(inChild, -c->rect.left - insets.left, -c->rect.top - insets.top);
      invalidateWindow(child, &local, erase, true);
    }
  }
}

bool anyPaintPending() {
  for (HWND top : topLevelOrder())
    if (findPending(top, 0)) return true;
  return false;
}

bool takePaintMessage(MSG* msg, HWND filter, bool) {
  for (HWND top : topLevelOrder())
    if (HWND found = findPending(top, filter)) {
      *msg = MSG{found, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
      return true;
    }
  return false;
}

// A window procedure that neither paints nor validates would be asked again
// and again; once it had its chance the window counts as painted.
void finishPaintDispatch(HWND window) {
  if (Window* record = findWindow(window)) {
    record->update.clear();
    record->erase = false;
    record->ncPaint = false;
  }
}

void paintNow(HWND window) {
  Window* record = findWindow(window);
  if (!record || !visibleChain(window)) return;
  if (record->ncPaint) {
    record->ncPaint = false;
    SendMessage(window, WM_NCPAINT, 0, 0);
  }
  record = findWindow(window);
  if (record && !record->update.empty()) SendMessage(window, WM_PAINT, 0, 0);
  finishPaintDispatch(window);
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API void InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (!window) {
    for (HWND top : topLevelOrder()) invalidateWindow(top, nullptr, erase, true);
    return;
  }
  invalidateWindow(window, rect, erase, true);
}

PLATFORM_API void ValidateRect(HWND window, const RECT* rect) {
  Window* record = findWindow(window);
  if (!record) return;
  if (!rect) {
    record->update.clear();
    record->erase = false;
    return;
  }
  record->update.subtract(*rect);
}

PLATFORM_API BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
  Window* record = findWindow(window);
  if (!record) return FALSE;
  if (rect) *rect = record->update.empty() ? RECT{0, 0, 0, 0} : record->update.box();
  return !record->update.empty();
}

PLATFORM_API void UpdateWindow(HWND window) {
  Window* record = findWindow(window);
  if (record && needsPaint(*record)) paintNow(window);
}

namespace {

void updateTree(HWND window) {
  UpdateWindow(window);
  Window* record = findWindow(window);
  if (!record) return;
  for (HWND child : std::vector<HWND>(record->children)) updateTree(child);
}

}  // namespace

PLATFORM_API BOOL RedrawWindow(HWND window, const RECT* rect, HANDLE, UINT flags) {
  if (!findWindow(window)) return FALSE;
  if (flags & RDW_INVALIDATE) invalidateWindow(window, rect, flags & RDW_ERASE, true);
  if (flags & RDW_FRAME) findWindow(window)->ncPaint = true;
  if (flags & RDW_VALIDATE) ValidateRect(window, rect);
  if (flags & RDW_UPDATENOW) {
    if (flags & RDW_ALLCHILDREN) updateTree(window);
    else UpdateWindow(window);
  }
  return TRUE;
}

// The stand-in repaints the scrolled area instead of moving its pixels; the
// children move with the contents when the whole client area scrolls.
PLATFORM_API void ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip) {
  Window* record = findWindow(window);
  if (!record) return;
  if (!scroll)
    for (HWND child : record->children)
      if (Window* c = findWindow(child)) c->rect = platform::gdi::offsetRect(c->rect, dx, dy);
  RECT area = scroll ? *scroll : clientRectOf(window);
  if (clip) area = platform::gdi::intersectRects(area, *clip);
  invalidateWindow(window, &area, true, true);
}

PLATFORM_API HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  Window* record = findWindow(window);
  if (!record || !paint) return 0;
  *paint = PAINTSTRUCT{};
  HideCaret(window);
  HDC dc = GetDC(window);
  platform::gdi::DeviceContext* context = platform::gdi::findDC(dc);
  platform::gdi::Region update = record->update;
  bool erase = record->erase;
  record->update.clear();
  record->erase = false;
  // A parent that does not clip its children paints over them; those that
  // painted early (UpdateWindow on a child) are asked again, so they end up
  // on top as they would had the parent painted first.
  if (!(record->style & WS_CLIPCHILDREN))
    for (HWND child : std::vector<HWND>(record->children))
      if (Window* c = findWindow(child); c && (c->style & WS_VISIBLE) && c->update.empty())
        for (const RECT& piece : update.rects())
          if (!platform::gdi::emptyRect(platform::gdi::intersectRects(piece, c->rect))) {
            invalidateWindow(child, nullptr, true, true);
            break;
          }
  if (context) {
    POINT o = context->origin;
    update.offset(o.x, o.y);
    context->windowClip.intersect(update);
    context->state.clip = context->windowClip;
    paint->rcPaint = platform::gdi::offsetRect(context->windowClip.box(), -o.x, -o.y);
    if (context->windowClip.empty()) paint->rcPaint = {0, 0, 0, 0};
  }
  paint->hdc = dc;
  paint->fErase = erase ? (SendMessage(window, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE) : FALSE;
  return dc;
}

PLATFORM_API void EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint) ReleaseDC(window, paint->hdc);
  ShowCaret(window);
}
