// The directory list "uikitQdirlist": the current path as an indented chain
// of folders with the subdirectories of its last folder below, in an
// owner-drawn inner list box. The selection bar shows only while the list
// has the focus; a typed letter or digit moves to the next folder that
// begins with it; it is a drop target for files dragged from the other side.
#include <platform/codepages.h>
#include <platform/dos.h>
#include <platform/module.h>
#include <platform/shared/text_case.h>

#include <algorithm>
#include <cstring>

#include "controls/windows_version.h"
#include "dirlist/dir_items.h"
#include "dirlist/dir_record.h"
#include "drag/drag_protocol.h"

namespace uikit {
namespace {

constexpr WORD kBitmapIds[kDirBitmapCount] = {100, 101, 102, 104, 105};
constexpr int kListHeightMargin = 2;
constexpr WORD kAllKinds = QDRAG_KIND_CLIENT | QDRAG_KIND_SERVER;

// The list box class's own procedure, looked up once for the library.
WNDPROC listProcedure() {
  static WNDPROC procedure = [] {
    WNDCLASS wc{};
    return GetClassInfo(0, "listbox", &wc) ? wc.lpfnWndProc : nullptr;
  }();
  return procedure;
}

HWND listOf(HWND window) {
  DirRecord r(window, 0);
  return r ? r->list : 0;
}

WORD acceptedKinds(DWORD style) {
  if (style & DIRLIST_CLIENT) return QDRAG_KIND_SERVER;
  if (style & DIRLIST_SERVER) return QDRAG_KIND_CLIENT;
  return kAllKinds;
}

void repaintItem(HWND list, int index) {
  RECT r;
  if (index >= 0 && SendMessage(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r)) != LB_ERR)
    InvalidateRect(list, &r, FALSE);
}

// The selection as the parent sees it: the bar while the list has the
// focus, else the selection it remembers.
int selectedIndex(const DirListRecord& r) {
  return r.focused ? int(SendMessage(r.list, LB_GETCURSEL, 0, 0)) : r.remembered;
}

int add(HWND window, int position, int level, const char* name) {
  HWND list = listOf(window);
  if (!list) return -1;
  if (position == DIRLIST_SORTED || position == DIRLIST_SORTED_NOCASE)
    position = sortedPosition(list, level, name ? name : "", position == DIRLIST_SORTED_NOCASE);
  else if (position < DIRLIST_AT_END) return -1;
  HLOCAL item = makeDirItem(level, name);
  if (!item) return -1;
  LRESULT index = SendMessage(list, LB_INSERTSTRING, WPARAM(position), LPARAM(item));
  if (index < 0) {
    LocalFree(item);
    return -1;
  }
  return int(index);
}

void reset(HWND window) {
  if (HWND list = listOf(window)) SendMessage(list, LB_RESETCONTENT, 0, 0);
}

void addSubdirectories(HWND window, const std::string& path, int level) {
  std::string pattern = path + "*.*";
  QFILEMATCH match = QFILEINITMATCH(pattern.c_str(), DOSATTR_DIRECTORY, nullptr, nullptr, nullptr);
  if (!match) return;
  char found[QFILE_MATCH_BUFFER];
  // DOS names are shown in lower case; a long-name drive's as the host has them.
  const bool keepCase = QFILELONGNAMES(pattern.c_str()) != FALSE;
  while (QFILEGETMATCH(match, found)) {
    char name[QFILE_MATCH_BUFFER];
    QFILEEXTRACTFILENAME(found, name);
    if (name[0] == '.') continue;
    if (!keepCase) AnsiLower(name);
    add(window, DIRLIST_SORTED, level, name);
  }
  QFILEDONEMATCH(match);
}

// The chain of the current path's folders, then its subdirectories.
LRESULT fill(HWND window) {
  HWND list = listOf(window);
  if (!list) return 0;
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  reset(window);
  char current[QFILE_PATH_BUFFER];
  bool havePath = QFILEGETPATH(current);
  int currentIndex = -1;
  if (havePath) {
    AnsiLower(current);
    std::string path = current;
    currentIndex = int(std::count(path.begin(), path.end(), '\\')) - 1;
    size_t start = 0;
    int level = 0;
    if (path.size() >= 2 && path[1] == ':') {
      add(window, 0, 0, path.substr(0, 3).c_str());
      start = 3;
      level = 1;
    }
    for (size_t end; (end = path.find('\\', start)) != std::string::npos; start = end + 1, ++level)
      add(window, level, level, path.substr(start, end - start).c_str());
    addSubdirectories(window, path, currentIndex + 1);
  }
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  DirRecord r(window, 0);
  if (!r) return 0;
  r->current = short(currentIndex);
  r->remembered = short(currentIndex);
  if (r->focused) SendMessage(list, LB_SETCURSEL, WPARAM(currentIndex), 0);
  return SendMessage(list, LB_GETCOUNT, 0, 0);
}

LRESULT changeDirectory(HWND window, bool refill) {
  std::string path;
  int index = -1;
  {
    DirRecord r(window, 0);
    if (!r || !(r->style & DIRLIST_CLIENT)) return -1;
    index = selectedIndex(*r);
    if (!localPathOf(*r, index, path)) return -1;
  }
  if (!QFILESETPATH(path.c_str())) return -1;
  if (refill) fill(window);
  return index;
}

LRESULT itemQuery(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DirRecord r(window, 0);
  if (!r) return -1;
  bool drop = message == DIRLIST_GETDROPLEVEL || message == DIRLIST_GETDROPNAME || message == DIRLIST_GETDROPPATH;
  int index = drop ? r->dropIndex : selectedIndex(*r);
  if (message == DIRLIST_GETSELPATH || message == DIRLIST_GETDROPPATH) {
    std::string path;
    if (!(r->style & DIRLIST_CLIENT) || !localPathOf(*r, index, path)) return -1;
    return copyOut(path, wParam, lParam);
  }
  int level = 0;
  std::string name;
  if (!dirItemAt(r->list, index, level, name)) return -1;
  if (message == DIRLIST_GETSELLEVEL || message == DIRLIST_GETDROPLEVEL) return level;
  return copyOut(name, wParam, lParam);
}

// The item under a client point of the inner list, -1 outside the items.
int itemAt(HWND list, int y, int itemHeight) {
  if (y < 0 || itemHeight <= 0) return -1;
  int index = int(SendMessage(list, LB_GETTOPINDEX, 0, 0)) + y / itemHeight;
  return index < int(SendMessage(list, LB_GETCOUNT, 0, 0)) ? index : -1;
}

LRESULT dragMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DirRecord r(window, 0);
  if (!r) {
    if (message == QDRAG_DROP) QDRAGFINISH(HANDLE(wParam));
    return 0;
  }
  HWND list = r->list;
  switch (message) {
    case QDRAG_STARTED: r->hover = r->dropIndex = -1; return 0;
    case QDRAG_HOVER: {
      int old = r->hover;
      int now = wParam ? itemAt(list, short(HIWORD(lParam)), r->itemHeight) : -1;
      r->hover = r->dropIndex = short(now);
      if (old != now) {
        repaintItem(list, old);
        repaintItem(list, now);
      }
      return 0;
    }
    case QDRAG_ENDED: {
      int old = r->hover;
      r->hover = -1;
      repaintItem(list, old);
      return 0;
    }
    case QDRAG_DROP: {
      HANDLE drag = HANDLE(wParam);
      bool accepted = r->dropIndex >= 0 &&
                      drag::kindAccepted(drag, r->style & DIRLIST_SERVER, r->style & DIRLIST_CLIENT);
      if (accepted) notifyParent(window, DIRLISTN_DROPPED, drag);
      QDRAGFINISH(drag);
      return 0;
    }
    default: return 0;
  }
}

LRESULT create(HWND window, const CREATESTRUCT* cs) {
  if (!createRecord<DirListRecord>(window, 0)) return 0;  // inert without its record
  {
    DirRecord r(window, 0);
    if (!r) return 0;
    r->style = DWORD(cs->style);
    r->current = r->remembered = r->hover = r->dropIndex = -1;
    for (int i = 0; i < kDirBitmapCount; ++i)
      r->bitmaps[i] = LoadBitmap(PlatformModuleInstance(), MAKEINTRESOURCE(kBitmapIds[i]));
  }
  DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                    (windowsAtLeast310() ? LBS_DISABLENOSCROLL : 0);
  HWND list = CreateWindow("listbox", "", listStyle, 0, 0, cs->cx, std::max(1, cs->cy - kListHeightMargin), window,
                           HMENU(kInnerListId), PlatformModuleInstance(), nullptr);
  if (!list) return 0;
  SendMessage(list, WM_SETFONT, WPARAM(dirFont(window)), 0);
  SetWindowProc(list, DIRLISTBOXSUBPROC);
  DirRecord r(window, 0);
  if (!r) return 0;
  r->list = list;
  if (r->style & DIRLIST_DROPTARGET) QDRAGACCEPTFILES(list, TRUE, acceptedKinds(r->style), TRUE);
  return 0;
}

// The registration and the bitmaps go first; the record stays until the
// inner list has deleted its items.
void destroy(HWND window) {
  DirRecord r(window, 0);
  if (!r) return;
  if (r->list) QDRAGACCEPTFILES(r->list, FALSE, 0, FALSE);
  for (HBITMAP& bitmap : r->bitmaps) {
    if (bitmap) DeleteObject(bitmap);
    bitmap = 0;
  }
}

// The inner list's notifications, passed on; focus moves the selection bar.
void listNotification(HWND window, WORD code) {
  {
    DirRecord r(window, 0);
    if (!r) return;
    if (code == LBN_SETFOCUS) {
      r->focused = 1;
      SendMessage(r->list, LB_SETCURSEL, WPARAM(r->remembered), 0);
    } else if (code == LBN_KILLFOCUS) {
      r->focused = 0;
      r->remembered = short(SendMessage(r->list, LB_GETCURSEL, 0, 0));
      SendMessage(r->list, LB_SETCURSEL, WPARAM(-1), 0);
    }
  }
  notifyParent(window, code);
}

// A typed letter or digit: the next folder after the selection whose name
// begins with it, then from the first folder up to the selection.
void typeAhead(HWND list, char typed) {
  int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
  int selection = int(SendMessage(list, LB_GETCURSEL, 0, 0));
  for (int step = 1; step <= count; ++step) {
    int index = ((selection < 0 ? -1 : selection) + step) % count;
    int level = 0;
    std::string name;
    if (!dirItemAt(list, index, level, name) || name.empty()) continue;
    if (platform::lowerAscii(name[0]) != platform::lowerAscii(typed)) continue;
    SendMessage(list, LB_SETCURSEL, WPARAM(index), 0);
    notifyParent(containerOf(list), LBN_SELCHANGE);
    return;
  }
}

bool isLetterOrDigit(WPARAM c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace
}  // namespace uikit

using namespace uikit;

UIKIT_API int DIRLISTADDITEM(HWND window, int position, int level, LPCSTR name) {
  return add(window, position, level, name);
}

UIKIT_API LRESULT DIRLISTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return create(window, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_DESTROY: destroy(window); return 0;
    case WM_NCDESTROY: destroyRecord(window, 0); return DefWindowProc(window, message, wParam, lParam);
    case WM_SIZE:
      if (HWND list = listOf(window))
        MoveWindow(list, 0, 0, LOWORD(lParam), std::max(1, int(HIWORD(lParam)) - kListHeightMargin), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (HWND list = listOf(window)) SetFocus(list);
      return 0;
    case WM_ENABLE:
      if (HWND list = listOf(window)) EnableWindow(list, wParam != 0);
      return 0;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      DirRecord r(window, 0);
      if (m && r) {
        r->itemHeight = WORD(dirItemHeight(window, *r));
        m->itemHeight = r->itemHeight;
      }
      return TRUE;
    }
    case WM_DRAWITEM: {
      DirRecord r(window, 0);
      if (r && lParam) drawDirItem(*r, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    }
    case WM_DELETEITEM: {
      auto* d = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
      if (d && d->itemData) LocalFree(HLOCAL(d->itemData));
      return TRUE;
    }
    case WM_COMMAND:
      if (HWND(LOWORD(lParam)) == listOf(window) && listOf(window)) {
        listNotification(window, HIWORD(lParam));
        return 0;
      }
      return SendMessage(GetParent(window), message, wParam, lParam);
    case DIRLIST_FILL: return fill(window);
    case DIRLIST_RESET: reset(window); return 0;
    case DIRLIST_SELECTCURRENT: {
      DirRecord r(window, 0);
      if (!r) return 0;
      r->remembered = r->current;
      if (r->focused) SendMessage(r->list, LB_SETCURSEL, WPARAM(r->current), 0);
      return 0;
    }
    case DIRLIST_SETCURRENT: {
      DirRecord r(window, 0);
      if (!r) return 0;
      r->current = short(wParam);
      InvalidateRect(r->list, nullptr, TRUE);
      return 0;
    }
    case DIRLIST_CHANGEDIR: return changeDirectory(window, wParam != 1);
    case DIRLIST_GETSELLEVEL:
    case DIRLIST_GETSELNAME:
    case DIRLIST_GETDROPLEVEL:
    case DIRLIST_GETDROPNAME:
    case DIRLIST_GETSELPATH:
    case DIRLIST_GETDROPPATH: return itemQuery(window, message, wParam, lParam);
    case DIRLIST_REDRAW: {
      HWND list = listOf(window);
      return list ? SendMessage(list, WM_SETREDRAW, wParam, 0) : 0;
    }
    case DIRLIST_GETCURRENT: {
      DirRecord r(window, 0);
      return r ? r->current : -1;
    }
    case QDRAG_DROP:
    case QDRAG_STARTED:
    case QDRAG_ENDED:
    case QDRAG_HOVER: return dragMessage(window, message, wParam, lParam);
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

UIKIT_API LRESULT DIRLISTBOXSUBPROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = listProcedure();
  switch (message) {
    case WM_LBUTTONDOWN:
      // A press while the list lacks the focus chooses afresh.
      if (GetFocus() != list) {
        DirRecord r(containerOf(list), 0);
        if (r) r->remembered = -1;
      }
      break;
    case WM_CHAR:
      if (isLetterOrDigit(wParam)) {
        typeAhead(list, char(wParam));
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wParam == VK_RETURN) notifyParent(containerOf(list), LBN_DBLCLK);
      break;
    case QDRAG_DROP:
    case QDRAG_STARTED:
    case QDRAG_ENDED:
    case QDRAG_HOVER: return SendMessage(containerOf(list), message, wParam, lParam);
    default: break;
  }
  return procedure ? CallWindowProc(procedure, list, message, wParam, lParam) : 0;
}
