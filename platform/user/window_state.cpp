// Showing, hiding, enabling, moving, sizing and stacking windows.
#include <algorithm>

#include "display/backend.h"
#include "display/display_internal.h"
#include "user/user_internal.h"

namespace platform::user {

void activateNext(HWND leaving);

namespace {

void sendSizeAndMove(HWND window) {
  Window* record = findWindow(window);
  if (!record) return;
  record->sizeSent = true;
  RECT client;
  GetClientRect(window, &client);
  WPARAM kind = record->minimized ? SIZE_MINIMIZED : record->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
  SendMessage(window, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
  if (!IsWindow(window)) return;
  POINT origin = clientScreenOrigin(window);
  if (record->style & WS_CHILD) ScreenToClient(record->parent, &origin);
  SendMessage(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
}

// The parent's client area under a child's rectangle must be painted again.
void exposeUnder(HWND window) {
  Window* record = findWindow(window);
  if (!record || !(record->style & WS_CHILD)) return;
  RECT r = record->rect;
  invalidateWindow(record->parent, &r, true, true);
}

void raise(HWND window) {
  Window* record = findWindow(window);
  if (!record) return;
  if (record->style & WS_CHILD) {
    Window* parent = findWindow(record->parent);
    if (!parent) return;
    std::erase(parent->children, window);
    parent->children.insert(parent->children.begin(), window);
  } else {
    auto& order = topLevelOrder();
    std::erase(order, window);
    order.insert(order.begin(), window);
  }
}

void lower(HWND window) {
  Window* record = findWindow(window);
  if (!record) return;
  auto& list = (record->style & WS_CHILD) ? findWindow(record->parent)->children : topLevelOrder();
  std::erase(list, window);
  list.push_back(window);
}

void placeAfter(HWND window, HWND after) {
  Window* record = findWindow(window);
  if (!record) return;
  auto& list = (record->style & WS_CHILD) ? findWindow(record->parent)->children : topLevelOrder();
  if (std::find(list.begin(), list.end(), after) == list.end()) return;
  std::erase(list, window);
  list.insert(std::find(list.begin(), list.end(), after) + 1, window);
}

}  // namespace

void showFirstTime(HWND window) {
  Window* record = findWindow(window);
  if (record && !record->sizeSent) sendSizeAndMove(window);
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API BOOL IsWindowVisible(HWND window) { return visibleChain(window); }

PLATFORM_API BOOL IsWindowEnabled(HWND window) {
  Window* record = findWindow(window);
  return record && !(record->style & WS_DISABLED);
}

PLATFORM_API BOOL EnableWindow(HWND window, BOOL enable) {
  Window* record = findWindow(window);
  if (!record) return FALSE;
  BOOL wasDisabled = (record->style & WS_DISABLED) != 0;
  if (bool(enable) == !wasDisabled) return wasDisabled;
  if (enable) record->style &= ~DWORD(WS_DISABLED);
  else record->style |= WS_DISABLED;
  if (!enable) {
    if (GetFocus() == window || IsChild(window, GetFocus())) SetFocus(0);
    if (GetCapture() == window) ReleaseCapture();
  }
  SendMessage(window, WM_ENABLE, WPARAM(enable ? 1 : 0), 0);
  InvalidateRect(window, nullptr, TRUE);
  return wasDisabled;
}

PLATFORM_API BOOL IsIconic(HWND window) {
  Window* record = findWindow(window);
  return record && record->minimized;
}

PLATFORM_API BOOL IsZoomed(HWND window) {
  Window* record = findWindow(window);
  return record && record->maximized;
}

namespace {

void setVisible(HWND window, bool visible) {
  Window* record = findWindow(window);
  if (!record || bool(record->style & WS_VISIBLE) == visible) return;
  platform::display::markDirty(platform::user::topLevelOf(window));
  if (!visible) exposeUnder(window);
  SendMessage(window, WM_SHOWWINDOW, WPARAM(visible ? 1 : 0), 0);
  record = findWindow(window);
  if (!record) return;
  if (visible) record->style |= WS_VISIBLE;
  else record->style &= ~DWORD(WS_VISIBLE);
  if (visible) {
    showFirstTime(window);
    record = findWindow(window);
    if (!record) return;
    record->ncPaint = true;
    invalidateWindow(window, nullptr, true, true);
  } else {
    if (GetFocus() == window || IsChild(window, GetFocus()))
      SetFocus(record->parent && (record->style & WS_CHILD) ? record->parent : 0);
    if (!(record->style & WS_CHILD) && GetActiveWindow() == window) activateNext(window);
  }
}

void setMinMax(HWND window, bool minimize, bool maximize) {
  Window* record = findWindow(window);
  if (!record) return;
  if (!record->minimized && !record->maximized) record->restored = record->rect;
  record->minimized = minimize;
  record->maximized = maximize;
  if (maximize) {
    const PLATFORMDISPLAYMETRICS& m = platform::display::metrics();
    record->rect = {-4, -4, m.width + 4, m.height + 4};
  } else if (minimize) {
    record->rect = {record->rect.left, record->rect.top, record->rect.left + 36, record->rect.top + 36};
  } else {
    record->rect = record->restored;
  }
  record->ncPaint = true;
  sendSizeAndMove(window);
  invalidateWindow(window, nullptr, true, true);
}

}  // namespace

PLATFORM_API BOOL ShowWindow(HWND window, int command) {
  Window* record = findWindow(window);
  if (!record) return FALSE;
  BOOL wasVisible = (record->style & WS_VISIBLE) != 0;
  bool topLevel = !(record->style & WS_CHILD);
  switch (command) {
    case SW_HIDE: setVisible(window, false); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      if (!record->minimized) setMinMax(window, true, false);
      setVisible(window, true);
      break;
    case SW_SHOWMAXIMIZED:
      if (!record->maximized) setMinMax(window, false, true);
      setVisible(window, true);
      if (topLevel) SetActiveWindow(window);
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      if (record->minimized || record->maximized) setMinMax(window, false, false);
      setVisible(window, true);
      if (topLevel) SetActiveWindow(window);
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: setVisible(window, true); break;
    default:  // SW_SHOW
      setVisible(window, true);
      if (topLevel && IsWindow(window)) SetActiveWindow(window);
      break;
  }
  return wasVisible;
}

PLATFORM_API BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  Window* record = findWindow(window);
  if (!record) return FALSE;
  RECT old = record->rect;
  RECT wanted = old;
  if (!(flags & SWP_NOMOVE)) wanted = platform::gdi::offsetRect(wanted, x - old.left, y - old.top);
  if (!(flags & SWP_NOSIZE)) {
    wanted.right = wanted.left + std::max(0, width);
    wanted.bottom = wanted.top + std::max(0, height);
  }
  bool moved = wanted.left != old.left || wanted.top != old.top;
  bool sized = (wanted.right - wanted.left) != (old.right - old.left) ||
               (wanted.bottom - wanted.top) != (old.bottom - old.top);
  if (moved || sized) {
    platform::display::markDirty(platform::user::topLevelOf(window));
    if (!(flags & SWP_NOREDRAW)) exposeUnder(window);
    record->rect = wanted;
    if (record->maximized || record->minimized) record->restored = wanted;
    record->ncPaint = true;
  }
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOP) raise(window);
    else if (insertAfter == HWND_BOTTOM) lower(window);
    else placeAfter(window, insertAfter);
  }
  if (flags & SWP_SHOWWINDOW) setVisible(window, true);
  if (flags & SWP_HIDEWINDOW) setVisible(window, false);
  if (moved || sized) {
    sendSizeAndMove(window);
    if (!(flags & SWP_NOREDRAW)) invalidateWindow(window, nullptr, true, true);
  }
  if (!(flags & SWP_NOACTIVATE) && !(flags & SWP_NOZORDER) && IsWindow(window) &&
      !(GetWindowLong(window, GWL_STYLE) & WS_CHILD) && IsWindowVisible(window))
    SetActiveWindow(window);
  return TRUE;
}

PLATFORM_API BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

PLATFORM_API BOOL BringWindowToTop(HWND window) {
  if (!findWindow(window)) return FALSE;
  raise(window);
  InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}
