// Changing what an open menu shows: titles highlighted, pop-ups opened and
// closed, items highlighted. Every change the owner should know of is told:
// WM_INITMENUPOPUP before a pop-up opens (so it can check and gray items)
// and WM_MENUSELECT for each item highlighted.
#include <algorithm>

#include "user/menu_tracker.h"
#include "user/user_internal.h"

namespace platform::user {
namespace {

void setTitleHighlight(MenuTracker& t, int title, bool on) {
  MenuItem* item = title >= 0 ? itemAt(t.bar, size_t(title)) : nullptr;
  if (!item) return;
  item->flags = on ? (item->flags | MF_HILITE) : (item->flags & ~UINT(MF_HILITE));
  DrawMenuBar(t.owner);
}

// Opens `menu` at a place given by the level above it (or the bar title),
// after its owner has had WM_INITMENUPOPUP.
bool openPopupAt(MenuTracker& t, HMENU menu, int positionInParent, bool selectFirst, bool byMouse) {
  SendMessage(t.owner, WM_INITMENUPOPUP, menu, MAKELPARAM(positionInParent, t.system ? 1 : 0));
  if (t.ended || !IsMenu(menu) || !IsWindow(t.owner)) return false;
  OpenPopup level;
  level.menu = menu;
  level.layout = popupLayout(menu);
  POINT origin{};
  if (!t.open.empty()) {
    const OpenPopup& parent = t.open.back();
    origin = submenuOrigin(windowScreenRect(parent.window), parent.layout.items[size_t(parent.selected)], level.layout);
  } else if (t.bar) {
    origin = dropDownOrigin(t.owner, t.title, level.layout);
  } else {
    origin = t.rootOrigin;
    if (t.trackFlags & TPM_RIGHTALIGN) origin.x -= level.layout.width;
    else if (t.trackFlags & TPM_CENTERALIGN) origin.x -= level.layout.width / 2;
    origin = keepOnScreen(origin, level.layout);
  }
  level.window = createPopupWindow(t.owner, menu, origin, level.layout);
  if (!level.window) return false;
  t.open.push_back(level);
  if (selectFirst) selectItem(t, t.open.size() - 1, nextSelectable(menu, -1, 1), byMouse);
  return true;
}

}  // namespace

void sendMenuSelect(const MenuTracker& t, HMENU container, int index, bool byMouse) {
  MenuItem* item = index >= 0 ? itemAt(container, size_t(index)) : nullptr;
  if (!item) return;
  UINT flags = item->flags | (byMouse ? MF_MOUSESELECT : 0) | (t.system ? MF_SYSMENU : 0);
  if (!isSeparator(*item)) flags |= MF_HILITE;
  WPARAM which = (item->flags & MF_POPUP) ? WPARAM(item->popup) : isSeparator(*item) ? 0 : WPARAM(item->id);
  SendMessage(t.owner, WM_MENUSELECT, which, MAKELPARAM(WORD(flags), container));
}

int nextSelectable(HMENU menu, int from, int step) {
  Menu* record = findMenu(menu);
  if (!record || record->items.empty()) return -1;
  int count = int(record->items.size());
  int at = from;
  for (int tried = 0; tried < count; ++tried) {
    at = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
    if (!isSeparator(record->items[size_t(at)])) return at;
  }
  return -1;
}

void closeFrom(MenuTracker& t, size_t level) {
  while (t.open.size() > level) {
    HWND window = t.open.back().window;
    t.open.pop_back();
    if (IsWindow(window)) DestroyWindow(window);
  }
}

void selectTitle(MenuTracker& t, int title, bool openIt, bool selectFirst, bool byMouse) {
  MenuItem* item = title >= 0 ? itemAt(t.bar, size_t(title)) : nullptr;
  if (!item) return;
  bool alreadyOpen = !t.open.empty();
  if (title == t.title && alreadyOpen == openIt) return;
  closeFrom(t, 0);
  if (title != t.title) {
    setTitleHighlight(t, t.title, false);
    t.title = title;
    setTitleHighlight(t, title, true);
    sendMenuSelect(t, t.bar, title, byMouse);
  }
  // A grayed title highlights but does not open.
  item = itemAt(t.bar, size_t(title));
  if (openIt && item && (item->flags & MF_POPUP) && !isInactive(*item))
    openPopupAt(t, item->popup, title, selectFirst, byMouse);
}

void selectItem(MenuTracker& t, size_t level, int index, bool byMouse) {
  if (level >= t.open.size()) return;
  MenuItem* item = index >= 0 ? itemAt(t.open[level].menu, size_t(index)) : nullptr;
  if (item && isSeparator(*item)) {
    // The highlight leaves; the owner hears that a separator is under the
    // pointer, so status help can go blank.
    if (t.open[level].selected != -1 || t.open.size() > level + 1)
      sendMenuSelect(t, t.open[level].menu, index, byMouse);
    index = -1;
  }
  if (t.open[level].selected == index) return;
  closeFrom(t, level + 1);
  t.open[level].selected = index;
  setPopupHighlight(t.open[level].window, index);
  if (index >= 0) sendMenuSelect(t, t.open[level].menu, index, byMouse);
}

bool openSubmenu(MenuTracker& t, size_t level, bool selectFirst, bool byMouse) {
  if (level >= t.open.size() || level + 1 < t.open.size()) return false;
  const OpenPopup& here = t.open[level];
  MenuItem* item = here.selected >= 0 ? itemAt(here.menu, size_t(here.selected)) : nullptr;
  if (!item || !(item->flags & MF_POPUP) || isInactive(*item)) return false;
  return openPopupAt(t, item->popup, here.selected, selectFirst, byMouse);
}

bool openRootPopup(MenuTracker& t) { return openPopupAt(t, t.root, 0, false, false); }

bool chooseItem(MenuTracker& t, const MenuItem& item) {
  if (isSeparator(item) || isInactive(item) || (item.flags & MF_POPUP)) return false;
  t.chosen = item.id;
  t.haveChoice = true;
  t.ended = true;
  return true;
}

}  // namespace platform::user
