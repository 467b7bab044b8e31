// The system menu: each window's own copy, its items enabled for the
// window's state as it opens, and the choice sent as WM_SYSCOMMAND.
#include "user/menu_internal.h"
#include "user/user_internal.h"

namespace platform::user {
namespace {

struct SystemItem {
  UINT command;
  LPCSTR text;
};

constexpr SystemItem kItems[] = {
    {SC_RESTORE, "&Restore"},   {SC_MOVE, "&Move"}, {SC_SIZE, "&Size"},           {SC_MINIMIZE, "Mi&nimize"},
    {SC_MAXIMIZE, "Ma&ximize"}, {0, nullptr},       {SC_CLOSE, "&Close\tAlt+F4"},
};

// Marked as a system menu, its choice reaches the window as WM_SYSCOMMAND
// and its notices carry the system menu's mark.
HMENU makeSystemMenu() {
  HMENU menu = CreatePopupMenu();
  if (Menu* record = findMenu(menu)) record->system = true;
  for (const SystemItem& item : kItems) AppendMenu(menu, item.text ? MF_STRING : MF_SEPARATOR, item.command, item.text);
  return menu;
}

void enableFor(HMENU menu, const Window& w) {
  bool sizable = (w.style & WS_THICKFRAME) != 0;
  bool normal = !w.minimized && !w.maximized;
  auto set = [menu](UINT command, bool on) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  set(SC_RESTORE, !normal);
  set(SC_MOVE, !w.maximized);
  set(SC_SIZE, sizable && normal);
  set(SC_MINIMIZE, (w.style & WS_MINIMIZEBOX) && !w.minimized);
  set(SC_MAXIMIZE, (w.style & WS_MAXIMIZEBOX) && !w.maximized);
}

}  // namespace

void openSystemMenu(HWND window) {
  Window* record = findWindow(window);
  if (!record || !(record->style & WS_SYSMENU)) return;
  HMENU menu = GetSystemMenu(window, FALSE);
  record = findWindow(window);
  if (!record || !menu) return;
  enableFor(menu, *record);
  // Below the caption's box, or above an icon.
  RECT r = windowScreenRect(window);
  NonClientParts parts = nonClientParts(window);
  POINT at{r.left + parts.systemBox.left, r.top + parts.systemBox.bottom + 1};
  if (record->minimized) at = {r.left, r.top};
  SendMessage(window, WM_INITMENU, menu, 0);
  TrackPopupMenu(menu, TPM_LEFTALIGN, at.x, at.y, 0, window, nullptr);
}

void forgetSystemMenu(HWND window) {
  Window* record = findWindow(window);
  if (!record || !record->systemMenu) return;
  DestroyMenu(record->systemMenu);
  record->systemMenu = 0;
}

}  // namespace platform::user

using namespace platform::user;

// A window changes its own copy; reverting drops the copy, and the next
// call makes a fresh one.
PLATFORM_API HMENU GetSystemMenu(HWND window, BOOL revert) {
  Window* record = findWindow(window);
  if (!record) return 0;
  if (revert) {
    forgetSystemMenu(window);
    return 0;
  }
  if (!IsMenu(record->systemMenu)) record->systemMenu = makeSystemMenu();
  return record->systemMenu;
}
