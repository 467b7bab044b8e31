// Showing, hiding, enabling, moving, sizing and stacking windows.
#include <algorithm>

#include "display/backend.h"
#include "display/display_internal.h"
#include "user/user_internal.h"

namespace platform::user {

void activateNext(HWND leaving);
int frameWidth(const Window& w);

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

// The defaults: maximised, the frame lies just outside the screen (or the
// parent's client area); sizing stops at the smallest size that still shows
// the caption's boxes, and at the screen's size plus the frame.
MINMAXINFO minMaxInfo(HWND window) {
  MINMAXINFO info{};
  Window* record = findWindow(window);
  if (!record) return info;
  int frame = frameWidth(*record);
  RECT area{0, 0, platform::display::metrics().width, platform::display::metrics().height};
  if ((record->style & WS_CHILD) && record->parent) GetClientRect(record->parent, &area);
  info.ptMaxSize = {area.right + 2 * frame, area.bottom + 2 * frame};
  info.ptMaxPosition = {-frame, -frame};
  info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = info.ptMaxSize;
  SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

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

// Icons line up along the bottom of the screen (of the parent's client
// area for a child) from the left, each in the first slot no other icon of
// the same parent takes.
RECT iconSlot(HWND window) {
  Window* record = findWindow(window);
  bool child = record->style & WS_CHILD;
  RECT area{0, 0, platform::display::metrics().width, platform::display::metrics().height};
  if (child) GetClientRect(record->parent, &area);
  const std::vector<HWND>& siblings = child ? findWindow(record->parent)->children : topLevelOrder();
  for (int slot = 0;; ++slot) {
    int left = kIconSpacing + slot * (kIconicWidth + kIconSpacing);
    RECT r{left, area.bottom - kIconicHeight - kIconSpacing, left + kIconicWidth, area.bottom - kIconSpacing};
    bool taken = std::any_of(siblings.begin(), siblings.end(), [&](HWND other) {
      Window* o = findWindow(other);
      return other != window && o && o->minimized && o->rect.left == r.left && o->rect.top == r.top;
    });
    if (!taken || left + kIconicWidth > area.right) return r;
  }
}

void setMinMax(HWND window, bool minimize, bool maximize) {
  Window* record = findWindow(window);
  if (!record) return;
  MINMAXINFO limits = minMaxInfo(window);
  record = findWindow(window);
  if (!record) return;
  if (!record->minimized && !record->maximized) record->restored = record->rect;
  platform::display::markDirty(topLevelOf(window));
  exposeUnder(window);
  RECT wanted = record->restored;
  if (maximize)
    wanted = {limits.ptMaxPosition.x, limits.ptMaxPosition.y, limits.ptMaxPosition.x + limits.ptMaxSize.x,
              limits.ptMaxPosition.y + limits.ptMaxSize.y};
  else if (minimize) wanted = iconSlot(window);
  WINDOWPOS pos{window,
                0,
                int(wanted.left),
                int(wanted.top),
                int(wanted.right - wanted.left),
                int(wanted.bottom - wanted.top),
                SWP_NOZORDER | SWP_NOACTIVATE | SWP_DRAWFRAME};
  SendMessage(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  record = findWindow(window);
  if (!record) return;
  record->minimized = minimize;
  record->maximized = maximize;
  record->rect = {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  record->ncPaint = true;
  SendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  if (!IsWindow(window)) return;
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
      // Minimising hands the activation on; showing minimised keeps it.
      if (command == SW_MINIMIZE && topLevel && GetActiveWindow() == window) activateNext(window);
      if (command == SW_SHOWMINIMIZED && topLevel && IsWindow(window)) SetActiveWindow(window);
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
  // The window may change where it goes, and learns afterwards where it went.
  WINDOWPOS pos{window, insertAfter, x, y, width, height, flags};
  SendMessage(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  record = findWindow(window);
  if (!record) return FALSE;
  insertAfter = pos.hwndInsertAfter;
  x = pos.x;
  y = pos.y;
  width = pos.cx;
  height = pos.cy;
  flags = pos.flags;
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
    record->ncPaint = true;
  }
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOP) raise(window);
    else if (insertAfter == HWND_BOTTOM) lower(window);
    else placeAfter(window, insertAfter);
  }
  if (flags & SWP_SHOWWINDOW) setVisible(window, true);
  if (flags & SWP_HIDEWINDOW) setVisible(window, false);
  if (!IsWindow(window)) return FALSE;
  pos = {window,
         insertAfter,
         int(record->rect.left),
         int(record->rect.top),
         int(record->rect.right - record->rect.left),
         int(record->rect.bottom - record->rect.top),
         flags};
  SendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  if (!IsWindow(window)) return FALSE;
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
