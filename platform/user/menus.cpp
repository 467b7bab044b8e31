// Menus: menu bars and pop-up menus behind 16-bit handles, loaded from MENU
// resources (the 16-bit template: a version word, an offset word, then items
// of a flags word, a command word unless MF_POPUP, and a NUL-ended text;
// MF_END marks the last item of a level). Without a screen, a pop-up opened
// by a click or TrackPopupMenu asks the menu responder which command to take.
#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <platform/kernel.h>
#include <platform/shared/handle_table.h>

#include "display/display_internal.h"
#include "user/look.h"
#include "user/user_internal.h"

namespace platform::user {
namespace {

struct MenuItem {
  UINT flags = 0;
  UINT id = 0;
  HMENU popup = 0;
  std::string text;
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

HandleTable<Menu>& menus() {
  static HandleTable<Menu> table(0xE000, 0xEFFF);
  return table;
}

Menu* findMenu(HMENU menu) { return menu ? menus().find(menu) : nullptr; }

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

MenuItem* itemAt(HMENU menu, size_t index) {
  Menu* record = findMenu(menu);
  return record && index < record->items.size() ? &record->items[index] : nullptr;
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

HFONT menuFont() { return HFONT(GetStockObject(SYSTEM_FONT)); }

int itemWidth(HDC dc, const MenuItem& item) {
  SIZE size{0, 0};
  std::string shown;
  for (size_t i = 0; i < item.text.size(); ++i)
    if (item.text[i] != '&' || (i + 1 < item.text.size() && item.text[i + 1] == '&' && ++i)) shown += item.text[i];
  GetTextExtentPoint(dc, shown.c_str(), int(shown.size()), &size);
  return size.cx + 16;
}

bool commandState(HMENU menu, UINT id, UINT* flags) {
  HMENU owner = 0;
  size_t index = 0;
  if (!locate(menu, id, MF_BYCOMMAND, &owner, &index)) return false;
  *flags = itemAt(owner, index)->flags;
  return true;
}

// Opens a pop-up of a menu bar: the owner hears WM_INITMENU and
// WM_INITMENUPOPUP, then gets the chosen command posted.
void runPopup(HWND window, HMENU bar, HMENU popup, int position) {
  SendMessage(window, WM_INITMENU, bar, 0);
  SendMessage(window, WM_INITMENUPOPUP, popup, MAKELPARAM(position, 0));
  UINT chosen = display::askMenuResponder(popup, window);
  UINT flags = 0;
  if (chosen && commandState(popup, chosen, &flags)) {
    SendMessage(window, WM_MENUSELECT, WPARAM(chosen), MAKELPARAM(flags, popup));
    if (!(flags & (MF_GRAYED | MF_DISABLED))) PostMessage(window, WM_COMMAND, WPARAM(chosen), 0);
  }
  SendMessage(window, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
}

}  // namespace

int menuBarHeight(HMENU menu, int) { return findMenu(menu) ? 19 : 0; }

void destroyMenuOf(HMENU menu) { DestroyMenu(menu); }

void drawMenuBar(HWND window, HDC dc, RECT bar) {
  fillColor(dc, bar, COLOR_MENU);
  Menu* record = findMenu(GetMenu(window));
  if (!record) return;
  HGDIOBJ old = SelectObject(dc, menuFont());
  SetBkMode(dc, TRANSPARENT);
  int x = bar.left;
  for (const MenuItem& item : record->items) {
    int width = itemWidth(dc, item);
    RECT box{x, bar.top, x + width, bar.bottom};
    SetTextColor(dc, GetSysColor(item.flags & MF_GRAYED ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    DrawText(dc, item.text.c_str(), int(item.text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    x += width;
  }
  SelectObject(dc, old);
}

bool openMenuByMnemonic(HWND window, char letter) {
  HWND top = topLevelOf(window);
  HMENU bar = GetMenu(top);
  Menu* record = findMenu(bar);
  if (!record || !letter) return false;
  char wanted = char(std::toupper(static_cast<unsigned char>(letter)));
  for (size_t i = 0; i < record->items.size(); ++i) {
    MenuItem item = record->items[i];
    size_t marker = item.text.find('&');
    if (marker == std::string::npos || marker + 1 >= item.text.size()) continue;
    if (std::toupper(static_cast<unsigned char>(item.text[marker + 1])) != wanted) continue;
    if (item.flags & (MF_GRAYED | MF_DISABLED)) return true;
    if (item.flags & MF_POPUP) {
      runPopup(top, bar, item.popup, int(i));
    } else {
      SendMessage(top, WM_INITMENU, bar, 0);
      PostMessage(top, WM_COMMAND, WPARAM(item.id), 0);
    }
    return true;
  }
  return false;
}

void clickMenuBar(HWND window, POINT inBar, const RECT& bar) {
  HMENU menu = GetMenu(window);
  Menu* record = findMenu(menu);
  if (!record) return;
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, menuFont());
  int x = bar.left, hit = -1;
  for (size_t i = 0; i < record->items.size(); ++i) {
    int width = itemWidth(dc, record->items[i]);
    if (inBar.x >= x && inBar.x < x + width) hit = int(i);
    x += width;
  }
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  if (hit < 0) return;
  MenuItem item = record->items[size_t(hit)];
  if (item.flags & (MF_GRAYED | MF_DISABLED)) return;
  if (item.flags & MF_POPUP) {
    runPopup(window, menu, item.popup, hit);
  } else {
    SendMessage(window, WM_INITMENU, menu, 0);
    PostMessage(window, WM_COMMAND, WPARAM(item.id), 0);
  }
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API HMENU CreateMenu(void) { return menus().insert(Menu{false, {}}); }
PLATFORM_API HMENU CreatePopupMenu(void) { return menus().insert(Menu{true, {}}); }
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

PLATFORM_API HMENU GetSystemMenu(HWND window, BOOL) {
  static HMENU systemMenu = 0;
  if (!findWindow(window)) return 0;
  if (!IsMenu(systemMenu)) {
    systemMenu = CreatePopupMenu();
    AppendMenu(systemMenu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(systemMenu, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(systemMenu, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(systemMenu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(systemMenu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(systemMenu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  }
  return systemMenu;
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
  if ((flags & MF_POPUP) && !IsMenu(HMENU(idOrPopup))) return FALSE;
  size_t at = record->items.size();
  HMENU owner = menu;
  if (position != UINT(-1) && position != 0xFFFF) {
    if (!locate(menu, position, flags, &owner, &at)) at = findMenu(owner)->items.size();
  }
  auto& items = findMenu(owner)->items;
  items.insert(items.begin() + long(at), makeItem(flags, idOrPopup, text));
  return TRUE;
}

PLATFORM_API BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrPopup, LPCSTR text) {
  Menu* record = findMenu(menu);
  if (!record || ((flags & MF_POPUP) && !IsMenu(HMENU(idOrPopup)))) return FALSE;
  record->items.push_back(makeItem(flags, idOrPopup, text));
  return TRUE;
}

PLATFORM_API BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text) {
  HMENU owner = 0;
  size_t index = 0;
  if (!locate(menu, position, flags, &owner, &index)) return FALSE;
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

PLATFORM_API BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HANDLE, HANDLE) {
  HMENU owner = 0;
  size_t index = 0;
  return locate(menu, position, flags, &owner, &index);
}

PLATFORM_API BOOL HiliteMenuItem(HWND, HMENU menu, UINT item, UINT flags) {
  HMENU owner = 0;
  size_t index = 0;
  if (!locate(menu, item, flags, &owner, &index)) return FALSE;
  MenuItem& entry = *itemAt(owner, index);
  entry.flags = (entry.flags & ~UINT(MF_HILITE)) | (flags & MF_HILITE);
  return TRUE;
}

PLATFORM_API BOOL TrackPopupMenu(HMENU menu, UINT, int, int, int, HWND owner, const RECT*) {
  if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
  SendMessage(owner, WM_INITMENUPOPUP, menu, 0);
  UINT chosen = platform::display::askMenuResponder(menu, owner);
  UINT flags = 0;
  if (chosen && commandState(menu, chosen, &flags) && !(flags & (MF_GRAYED | MF_DISABLED)))
    PostMessage(owner, WM_COMMAND, WPARAM(chosen), 0);
  SendMessage(owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
  return TRUE;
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
