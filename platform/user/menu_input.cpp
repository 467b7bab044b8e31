// What the mouse and the keys do to an open menu. The mouse: pressing on a
// title opens its pop-up, dragging highlights what it passes, releasing on
// an enabled command chooses it, pressing outside every menu closes them.
// The keys: arrows move along the bar and within a pop-up (separators are
// skipped), Right and Left go into and out of submenus, Enter chooses,
// Escape closes one level, a letter takes the item it underlines, and Alt or
// F10 alone leaves the menu.
#include <cctype>

#include "user/menu_tracker.h"
#include "user/user_internal.h"

namespace platform::user {
namespace {

struct MenuHit {
  enum Kind { None, Title, Item } kind = None;
  size_t level = 0;
  int index = -1;
};

bool pointIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

MenuHit hitTest(const MenuTracker& t, POINT screen) {
  for (size_t level = t.open.size(); level-- > 0;) {
    RECT r = windowScreenRect(t.open[level].window);
    if (!pointIn(r, screen)) continue;
    return {MenuHit::Item, level, popupItemAt(t.open[level].layout, {screen.x - r.left, screen.y - r.top})};
  }
  if (!t.bar) return {};
  std::vector<RECT> titles = barTitleRects(t.bar, barScreenRect(t.owner));
  for (size_t i = 0; i < titles.size(); ++i)
    if (pointIn(titles[i], screen)) return {MenuHit::Title, 0, int(i)};
  return {};
}

const MenuItem* selectedItem(const MenuTracker& t, size_t level) {
  if (level >= t.open.size() || t.open[level].selected < 0) return nullptr;
  return itemAt(t.open[level].menu, size_t(t.open[level].selected));
}

bool isTrackingButton(const MenuTracker& t, UINT message, bool down) {
  if (message == (down ? WM_LBUTTONDOWN : WM_LBUTTONUP)) return true;
  if (down && message == WM_LBUTTONDBLCLK) return true;
  if (!(t.trackFlags & TPM_RIGHTBUTTON)) return false;
  return message == (down ? WM_RBUTTONDOWN : WM_RBUTTONUP) || (down && message == WM_RBUTTONDBLCLK);
}

void mouseMove(MenuTracker& t, const MenuHit& hit) {
  if (hit.kind == MenuHit::Title) {
    // Moving along the bar moves the open pop-up with it.
    if (hit.index == t.title) return;
    selectTitle(t, hit.index, !t.open.empty() || t.buttonDown, false, true);
    t.titleByHover = true;
    return;
  }
  if (hit.kind != MenuHit::Item || hit.index < 0) return;
  if (t.buttonDown) t.dragged = true;
  selectItem(t, hit.level, hit.index, true);
  openSubmenu(t, hit.level, false, true);
}

void mouseDown(MenuTracker& t, const MenuHit& hit) {
  t.buttonDown = true;
  switch (hit.kind) {
    case MenuHit::Title:
      // Pressing the title whose pop-up was open already closes the menu; a
      // title the pointer only moved onto stays open.
      if (hit.index == t.title && !t.open.empty() && !t.titleByHover) t.ended = true;
      else selectTitle(t, hit.index, true, false, true);
      t.titleByHover = false;
      return;
    case MenuHit::Item:
      if (hit.index >= 0) {
        selectItem(t, hit.level, hit.index, true);
        openSubmenu(t, hit.level, false, true);
      }
      return;
    case MenuHit::None: t.ended = true; return;
  }
}

void mouseUp(MenuTracker& t, const MenuHit& hit) {
  bool wasDragging = t.dragged;
  t.buttonDown = false;
  t.dragged = false;
  if (hit.kind == MenuHit::Item) {
    const MenuItem* item = hit.index >= 0 ? itemAt(t.open[hit.level].menu, size_t(hit.index)) : nullptr;
    if (item) chooseItem(t, *item);  // a grayed item, a separator or a submenu stays open
    return;
  }
  if (hit.kind == MenuHit::Title) {
    const MenuItem* title = itemAt(t.bar, size_t(hit.index));
    if (title && !(title->flags & MF_POPUP)) chooseItem(t, *title);
    return;
  }
  // Dragged out of the menus and let go: nothing is chosen.
  if (wasDragging) t.ended = true;
}

// ---- keys -----------------------------------------------------------------------

void moveAlongBar(MenuTracker& t, int step) {
  if (!t.bar) return;
  int count = GetMenuItemCount(t.bar);
  if (count <= 0) return;
  bool wasOpen = !t.open.empty();
  t.titleByHover = false;
  selectTitle(t, ((t.title < 0 ? 0 : t.title) + step + count) % count, wasOpen, true, false);
}

void keyUpDown(MenuTracker& t, int step) {
  if (t.open.empty()) {
    selectTitle(t, t.title, true, true, false);  // on the bar: Down and Up open the pop-up
    return;
  }
  size_t level = t.open.size() - 1;
  selectItem(t, level, nextSelectable(t.open[level].menu, t.open[level].selected, step), false);
}

void keyRight(MenuTracker& t) {
  if (t.open.empty()) return moveAlongBar(t, 1);
  if (openSubmenu(t, t.open.size() - 1, true, false)) return;
  moveAlongBar(t, 1);
}

void keyLeft(MenuTracker& t) {
  if (t.open.size() > 1) {
    closeFrom(t, t.open.size() - 1);
    return;
  }
  moveAlongBar(t, -1);
}

void keyEnter(MenuTracker& t) {
  if (t.open.empty()) {
    const MenuItem* title = itemAt(t.bar, size_t(t.title));
    if (title && !(title->flags & MF_POPUP)) chooseItem(t, *title);
    else selectTitle(t, t.title, true, true, false);
    return;
  }
  size_t level = t.open.size() - 1;
  const MenuItem* item = selectedItem(t, level);
  if (!item) return;
  if (item->flags & MF_POPUP) openSubmenu(t, level, true, false);
  else chooseItem(t, *item);
}

void keyEscape(MenuTracker& t) {
  if (t.open.size() > 1 || (!t.open.empty() && t.bar)) {
    closeFrom(t, t.open.size() - 1);
    if (t.open.empty()) sendMenuSelect(t, t.bar, t.title, false);  // back on the title
    else sendMenuSelect(t, t.open.back().menu, t.open.back().selected, false);
    return;
  }
  t.ended = true;
}

// A letter: the item of the innermost open pop-up (or the title of the bar)
// it underlines. The owner is asked with WM_MENUCHAR when none does.
void mnemonic(MenuTracker& t, char typed) {
  HMENU menu = t.open.empty() ? t.bar : t.open.back().menu;
  Menu* record = findMenu(menu);
  if (!record) return;
  char wanted = char(std::toupper(static_cast<unsigned char>(typed)));
  for (size_t i = 0; i < record->items.size(); ++i) {
    if (mnemonicOf(record->items[i].text) != wanted || !wanted) continue;
    if (t.open.empty()) {
      if (record->items[i].flags & MF_POPUP) selectTitle(t, int(i), true, true, false);
      else chooseItem(t, record->items[i]);
      return;
    }
    size_t level = t.open.size() - 1;
    selectItem(t, level, int(i), false);
    const MenuItem* item = itemAt(menu, i);
    if (item && (item->flags & MF_POPUP)) openSubmenu(t, level, true, false);
    else if (item) chooseItem(t, *item);
    return;
  }
  LRESULT answer = SendMessage(t.owner, WM_MENUCHAR, WPARAM(static_cast<unsigned char>(typed)),
                               MAKELPARAM(t.open.empty() ? MF_POPUP : 0, menu));
  if (HIWORD(answer) == kMenuCharClose) {
    t.ended = true;
  } else if (HIWORD(answer) == kMenuCharExecute && IsMenu(menu)) {
    const MenuItem* item = itemAt(menu, LOWORD(answer));
    if (item) chooseItem(t, *item);
  } else {
    MessageBeep(0);
  }
}

bool isMenuKey(WPARAM key) { return key == VK_MENU || key == VK_F10; }

void keyDown(MenuTracker& t, MSG& msg) {
  bool repeat = (msg.lParam & (1L << 30)) != 0;
  if (isMenuKey(msg.wParam)) {
    if (!repeat) t.menuKeyArmed = true;
    return;
  }
  t.menuKeyArmed = false;
  switch (msg.wParam) {
    case VK_LEFT: keyLeft(t); return;
    case VK_RIGHT: keyRight(t); return;
    case VK_UP: keyUpDown(t, -1); return;
    case VK_DOWN: keyUpDown(t, 1); return;
    case VK_HOME:
    case VK_END:
      if (!t.open.empty()) {
        size_t level = t.open.size() - 1;
        selectItem(t, level, nextSelectable(t.open[level].menu, -1, msg.wParam == VK_HOME ? 1 : -1), false);
      }
      return;
    case VK_RETURN: keyEnter(t); return;
    case VK_ESCAPE: keyEscape(t); return;
    default: TranslateMessage(&msg); return;  // letters come back as characters
  }
}

}  // namespace

bool menuInput(MenuTracker& t, MSG& msg) {
  switch (msg.message) {
    case WM_MOUSEMOVE: mouseMove(t, hitTest(t, msg.pt)); return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: keyDown(t, msg); return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (isMenuKey(msg.wParam) && t.menuKeyArmed) t.ended = true;
      return true;
    case WM_CHAR:
    case WM_SYSCHAR: mnemonic(t, char(msg.wParam)); return true;
    default: break;
  }
  if (isTrackingButton(t, msg.message, true)) {
    mouseDown(t, hitTest(t, msg.pt));
    return true;
  }
  if (isTrackingButton(t, msg.message, false)) {
    mouseUp(t, hitTest(t, msg.pt));
    return true;
  }
  // Other buttons and keys do nothing while a menu is open.
  return (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
         (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST);
}

}  // namespace platform::user
