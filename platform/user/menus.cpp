// Menus: menu bars and pop-up menus behind 16-bit handles, loaded from MENU
// resources (the 16-bit template: a version word, an offset word, then items
// of a flags word, a command word unless MF_POPUP, and a NUL-ended text;
// MF_END marks the last item of a level). Opening, drawing and choosing are
// the menu loop's (menu_loop.cpp).
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <platform/kernel.h>
#include <platform/shared/handle_table.h>

#include "user/look.h"
#include "user/menu_internal.h"
#include "user/user_internal.h"

namespace platform::user {
namespace {

HandleTable<Menu>& menus() {
  static HandleTable<Menu> table(0xE000, 0xEFFF);
  return table;
}

constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_MENUBARBREAK | MF_MENUBREAK |
                             MF_SEPARATOR | MF_POPUP | MF_BITMAP | MF_OWNERDRAW | MF_HELP;

// The item a position or command names; by command, pop-ups are searched too.
bool locate(HMENU menu, UINT item, UINT flags, HMENU* owner, size_t* index) {
  Menu* record = findMenu(menu);
  if (!record) return false;
  if (flags & MF_BYPOSITION) {
    if (item >= record->items.size()) return false;
    *owner = menu;
    *index = item;
    return true;
  }
  for (size_t i = 0; i < record->items.size(); ++i) {
    const MenuItem& entry = record->items[i];
    if (!(entry.flags & MF_POPUP) && entry.id == item) {
      *owner = menu;
      *index = i;
      return true;
    }
  }
  for (size_t i = 0; i < record->items.size(); ++i)
    if (record->items[i].flags & MF_POPUP)
      if (locate(record->items[i].popup, item, flags, owner, index)) return true;
  return false;
}

bool commandState(HMENU menu, UINT id, UINT* flags) {
  HMENU owner = 0;
  size_t index = 0;
  if (!locate(menu, id, MF_BYCOMMAND, &owner, &index)) return false;
  *flags = itemAt(owner, index)->flags;
  return true;
}

// Whether `from` or one of its pop-ups holds `target` as a pop-up.
bool reaches(HMENU from, HMENU target) {
  Menu* record = findMenu(from);
  if (!record) return false;
  for (const MenuItem& item : record->items)
    if ((item.flags & MF_POPUP) && (item.popup == target || reaches(item.popup, target))) return true;
  return false;
}

// A pop-up item must name a menu, and not one that holds its container: a
// menu inside itself would make every search by command endless.
bool acceptsItem(HMENU container, UINT flags, UINT idOrPopup) {
  if (!(flags & MF_POPUP)) return true;
  HMENU popup = HMENU(idOrPopup);
  return IsMenu(popup) && popup != container && !reaches(popup, container);
}

MenuItem makeItem(UINT flags, UINT idOrPopup, LPCSTR text) {
  MenuItem item;
  item.flags = flags & kStateFlags;
  if (flags & MF_POPUP) item.popup = HMENU(idOrPopup);
  else item.id = idOrPopup;
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text && !IS_INTRESOURCE(text)) item.text = text;
  return item;
}

// Reads one level of a template; returns false on a malformed template.
bool readLevel(const BYTE* data, size_t size, size_t* at, HMENU into, int depth) {
  if (depth > 8) return false;
  for (;;) {
    WORD flags = 0, id = 0;
    if (*at + 2 > size) return false;
    std::memcpy(&flags, data + *at, 2);
    *at += 2;
    if (!(flags & MF_POPUP)) {
      if (*at + 2 > size) return false;
      std::memcpy(&id, data + *at, 2);
      *at += 2;
    }
    const void* end = std::memchr(data + *at, 0, size - *at);
    if (!end) return false;
    std::string text(reinterpret_cast<const char*>(data + *at));
    *at += text.size() + 1;
    UINT itemFlags = flags & ~UINT(MF_END);
    if (flags & MF_POPUP) {
      HMENU sub = CreatePopupMenu();
      if (!readLevel(data, size, at, sub, depth + 1)) {
        DestroyMenu(sub);
        return false;
      }
      AppendMenu(into, itemFlags, sub, text.c_str());
    } else {
      if (text.empty() && id == 0) itemFlags |= MF_SEPARATOR;
      AppendMenu(into, itemFlags, id, text.c_str());
    }
    if (flags & MF_END) return true;
  }
}

}  // namespace

int menuBarHeight(HMENU menu, int) { return findMenu(menu) ? kMenuBarHeight : 0; }

void destroyMenuOf(HMENU menu) { DestroyMenu(menu); }

void drawMenuBar(HWND window, HDC dc, RECT bar) {
  fillColor(dc, bar, COLOR_MENU);
  drawBarTitles(GetMenu(window), dc, bar);
}

Menu* findMenu(HMENU menu) { return menu ? menus().find(menu) : nullptr; }

bool locateCommand(HMENU menu, UINT id, HMENU* owner, size_t* index) {
  return locate(menu, id, MF_BYCOMMAND, owner, index);
}

MenuItem* itemAt(HMENU menu, size_t index) {
  Menu* record = findMenu(menu);
  return record && index < record->items.size() ? &record->items[index] : nullptr;
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API HMENU CreateMenu(void) { return menus().insert(Menu{false, false, {}}); }
PLATFORM_API HMENU CreatePopupMenu(void) { return menus().insert(Menu{true, false, {}}); }
PLATFORM_API BOOL IsMenu(HMENU menu) { return findMenu(menu) != nullptr; }

PLATFORM_API BOOL DestroyMenu(HMENU menu) {
  Menu* record = findMenu(menu);
  if (!record) return FALSE;
  std::vector<HMENU> popups;
  for (const MenuItem& item : record->items)
    if (item.flags & MF_POPUP) popups.push_back(item.popup);
  menus().erase(menu);
  for (HMENU popup : popups) DestroyMenu(popup);
  return TRUE;
}

PLATFORM_API HMENU LoadMenu(HINSTANCE module, LPCSTR name) {
  HRSRC found = FindResource(module, name, RT_MENU);
  if (!found) return 0;
  auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  DWORD size = SizeofResource(module, found);
  if (!data || size < 4) return 0;
  HMENU menu = CreateMenu();
  size_t at = 4;
  if (!readLevel(data, size, &at, menu, 0)) {
    DestroyMenu(menu);
    return 0;
  }
  return menu;
}

PLATFORM_API HMENU GetMenu(HWND window) {
  Window* record = findWindow(window);
  return record && IsMenu(record->menu) ? record->menu : 0;
}

PLATFORM_API BOOL SetMenu(HWND window, HMENU menu) {
  Window* record = findWindow(window);
  if (!record || (record->style & WS_CHILD) || (menu && !IsMenu(menu))) return FALSE;
  record->menu = menu;
  SetWindowPos(window, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(window, nullptr, 0, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
  return TRUE;
}

PLATFORM_API HMENU GetSubMenu(HMENU menu, int position) {
  MenuItem* item = position >= 0 ? itemAt(menu, size_t(position)) : nullptr;
  return item && (item->flags & MF_POPUP) ? item->popup : 0;
}

PLATFORM_API int GetMenuItemCount(HMENU menu) {
  Menu* record = findMenu(menu);
  return record ? int(record->items.size()) : -1;
}

PLATFORM_API UINT GetMenuItemID(HMENU menu, int position) {
  MenuItem* item = position >= 0 ? itemAt(menu, size_t(position)) : nullptr;
  if (!item) return UINT(-1);
  return (item->flags & MF_POPUP) ? UINT(-1) : item->id;
}

PLATFORM_API UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  HMENU owner = 0;
  size_t index = 0;
  if (!locate(menu, item, flags, &owner, &index)) return UINT(-1);
  const MenuItem& entry = *itemAt(owner, index);
  if (entry.flags & MF_POPUP) return UINT(MAKEWORD(entry.flags & 0xFF, GetMenuItemCount(entry.popup)));
  return entry.flags;
}

PLATFORM_API int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int capacity, UINT flags) {
  HMENU owner = 0;
  size_t index = 0;
  if (!buffer || capacity <= 0) return 0;
  buffer[0] = '\0';
  if (!locate(menu, item, flags, &owner, &index)) return 0;
  const std::string& text = itemAt(owner, index)->text;
  int length = int(std::min(text.size(), size_t(capacity - 1)));
  std::memcpy(buffer, text.data(), size_t(length));
  buffer[length] = '\0';
  return length;
}

PLATFORM_API BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  HMENU owner = 0;
  size_t index = 0;
  if (!locate(menu, item, flags, &owner, &index)) return -1;
  MenuItem& entry = *itemAt(owner, index);
  BOOL previous = BOOL(entry.flags & (MF_GRAYED | MF_DISABLED));
  entry.flags = (entry.flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

PLATFORM_API DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  HMENU owner = 0;
  size_t index = 0;
  if (!locate(menu, item, flags, &owner, &index)) return DWORD(-1);
  MenuItem& entry = *itemAt(owner, index);
  DWORD previous = entry.flags & MF_CHECKED;
  entry.flags = (entry.flags & ~UINT(MF_CHECKED)) | (flags & MF_CHECKED);
  return previous;
}

PLATFORM_API BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text) {
  Menu* record = findMenu(menu);
  if (!record) return FALSE;
  size_t at = record->items.size();
  HMENU owner = menu;
  if (position != UINT(-1) && position != 0xFFFF) {
    if (!locate(menu, position, flags, &owner, &at)) at = findMenu(owner)->items.size();
  }
  if (!acceptsItem(owner, flags, idOrPopup)) return FALSE;
  auto& items = findMenu(owner)->items;
  items.insert(items.begin() + long(at), makeItem(flags, idOrPopup, text));
  return TRUE;
}

PLATFORM_API BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrPopup, LPCSTR text) {
  Menu* record = findMenu(menu);
  if (!record || !acceptsItem(menu, flags, idOrPopup)) return FALSE;
  record->items.push_back(makeItem(flags, idOrPopup, text));
  return TRUE;
}

PLATFORM_API BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text) {
  HMENU owner = 0;
  size_t index = 0;
  if (!locate(menu, position, flags, &owner, &index) || !acceptsItem(owner, flags, idOrPopup)) return FALSE;
  *itemAt(owner, index) = makeItem(flags, idOrPopup, text);
  return TRUE;
}

PLATFORM_API BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  HMENU owner = 0;
  size_t index = 0;
  if (!locate(menu, position, flags, &owner, &index)) return FALSE;
  auto& items = findMenu(owner)->items;
  items.erase(items.begin() + long(index));
  return TRUE;
}

PLATFORM_API BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  HMENU owner = 0;
  size_t index = 0;
  if (!locate(menu, position, flags, &owner, &index)) return FALSE;
  HMENU popup = (itemAt(owner, index)->flags & MF_POPUP) ? itemAt(owner, index)->popup : 0;
  RemoveMenu(owner, UINT(index), MF_BYPOSITION);
  if (popup) DestroyMenu(popup);
  return TRUE;
}

PLATFORM_API void DrawMenuBar(HWND window) { RedrawWindow(window, nullptr, 0, RDW_FRAME); }

PLATFORM_API BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HANDLE unchecked, HANDLE checked) {
  HMENU owner = 0;
  size_t index = 0;
  if (!locate(menu, position, flags, &owner, &index)) return FALSE;
  MenuItem& entry = *itemAt(owner, index);
  entry.unchecked = HBITMAP(unchecked);
  entry.checked = HBITMAP(checked);
  return TRUE;
}

PLATFORM_API BOOL HiliteMenuItem(HWND, HMENU menu, UINT item, UINT flags) {
  HMENU owner = 0;
  size_t index = 0;
  if (!locate(menu, item, flags, &owner, &index)) return FALSE;
  MenuItem& entry = *itemAt(owner, index);
  entry.flags = (entry.flags & ~UINT(MF_HILITE)) | (flags & MF_HILITE);
  return TRUE;
}

PLATFORM_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
  return trackPopupMenu(menu, flags, POINT{x, y}, owner);
}

// A person choosing a command: the pop-up that holds it opens (so its owner
// can enable and check items), then the command is taken if it is enabled.
PLATFORM_API BOOL PlatformChooseMenuItem(HWND window, UINT commandId) {
  HMENU bar = GetMenu(window);
  Menu* record = findMenu(bar);
  if (!record) return FALSE;
  HMENU owner = 0;
  size_t index = 0;
  if (!locate(bar, commandId, MF_BYCOMMAND, &owner, &index)) return FALSE;
  SendMessage(window, WM_INITMENU, bar, 0);
  if (owner != bar) {
    for (size_t i = 0; i < record->items.size(); ++i) {
      const MenuItem& top = record->items[i];
      HMENU o = 0;
      size_t ix = 0;
      if ((top.flags & MF_POPUP) && locate(top.popup, commandId, MF_BYCOMMAND, &o, &ix)) {
        SendMessage(window, WM_INITMENUPOPUP, top.popup, MAKELPARAM(i, 0));
        break;
      }
    }
  }
  UINT flags = 0;
  if (!IsWindow(window) || !commandState(bar, commandId, &flags)) return FALSE;
  SendMessage(window, WM_MENUSELECT, WPARAM(commandId), MAKELPARAM(flags, owner));
  SendMessage(window, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
  if (flags & (MF_GRAYED | MF_DISABLED)) return FALSE;
  return PostMessage(window, WM_COMMAND, WPARAM(commandId), 0);
}

PLATFORM_API BOOL PlatformMenuItemRect(HWND window, HMENU menu, int position, RECT* screen) {
  return IsWindow(window) && openItemRect(window, menu, position, screen);
}
