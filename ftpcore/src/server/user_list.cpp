// The user list "ftpcoreuserlist": names kept sorted ignoring case, each
// with a check box the user toggles by click or space.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include <ftpcore.h>

#include "server/status_lists.h"
#include "server/status_rows.h"

namespace ftpcore::statuslists {
namespace {

constexpr int kBoxLeft = 5;
constexpr int kNameGap = 10;
constexpr int kNameChars = 35;
constexpr int kRowPadding = 5;
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWVARIABLE |
                             LBS_WANTKEYBOARDINPUT;

struct State {
  HWND list;
  int rowHeight;
  CheckCells cells;
  int boxLeft;
  int boxRight;
  int nameLeft;
  int nameWidth;
  int rowWidth;
};

WNDPROC gListProc = nullptr;

State* stateOf(HWND frame) { return lockState<State>(frame); }

void computeMetrics(State& s) {
  FontMetrics fm = fontMetrics(s.list);
  s.rowHeight = std::max(fm.charHeight + 4, s.cells.height + 2);
  s.boxLeft = kBoxLeft;
  s.boxRight = s.cells.width + kBoxLeft;
  s.nameLeft = s.cells.width + kNameGap;
  s.nameWidth = kNameChars * fm.averageWidth;
  s.rowWidth = s.cells.width + kRowPadding + s.nameWidth + kRowPadding;
}

HWND listOf(HWND frame) {
  State* s = stateOf(frame);
  if (!s) return 0;
  HWND list = s->list;
  unlockState(frame);
  return list;
}

// Reads a row's record into `out`; false when it cannot be reached.
bool readRow(HWND list, int index, UserRow* out) {
  HGLOBAL block = HGLOBAL(SendMessage(list, LB_GETITEMDATA, WPARAM(index), 0));
  auto* row = static_cast<const UserRow*>(GlobalLock(block));
  if (!row) return false;
  *out = *row;
  out->name[kNameMax] = 0;
  GlobalUnlock(block);
  return true;
}

// Inserts a ready record in name order; the index, or -1 (the record is
// then still the caller's).
int insertSorted(HWND list, HGLOBAL block, const char* name) {
  const int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
  int at = sortedPosition(count, [&](int i) {
    UserRow other;
    if (!readRow(list, i, &other)) return -1;
    return strcasecmp(name, other.name) < 0 ? 1 : 0;
  });
  const LRESULT index = SendMessage(list, LB_INSERTSTRING, WPARAM(short(at)), LPARAM(block));
  return index < 0 ? -1 : int(index);
}

void toggle(HWND frame, HWND list, int index) {
  if (index < 0) return;
  HGLOBAL block = HGLOBAL(SendMessage(list, LB_GETITEMDATA, WPARAM(index), 0));
  auto* row = static_cast<UserRow*>(GlobalLock(block));
  if (!row) return;
  row->checked = !row->checked;
  GlobalUnlock(block);
  RECT r;
  if (SendMessage(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r)) != LB_ERR) {
    r.top += 1;
    r.bottom -= 1;
    InvalidateRect(list, &r, FALSE);
    UpdateWindow(list);
  }
  notifyParent(frame, FTPSTATUSN_TOGGLED);
}

void drawItem(HWND frame, const DRAWITEMSTRUCT& item) {
  State* s = stateOf(frame);
  if (!s) return;
  HFONT font = HFONT(SendMessage(s->list, WM_GETFONT, 0, 0));
  const int xHeight = fontMetrics(s->list).xHeight;
  drawRow(item, font, [&](HDC dc, const RECT& r, bool) {
    UserRow row;
    if (!readRow(s->list, int(item.itemID), &row)) return;
    HDC cells = CreateCompatibleDC(dc);
    if (cells) {
      HGDIOBJ old = SelectObject(cells, s->cells.picture);
      BitBlt(dc, kBoxLeft, r.top + 1, s->cells.width, s->cells.height, cells, row.checked ? s->cells.width : 0, 0,
             SRCCOPY);
      SelectObject(cells, old);
      DeleteDC(cells);
    }
    char shown[kTextMax + 1];
    shorten(dc, row.name, s->nameWidth, shown);
    const int top = r.top + (s->rowHeight - xHeight) / 2;
    RECT text{s->nameLeft, top, s->nameLeft + s->nameWidth, top + s->rowHeight};
    DrawText(dc, shown, -1, &text, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
  });
  unlockState(frame);
}

int rowForCharacter(HWND list, char c, int caret) {
  const int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
  auto matches = [&](int i) {
    UserRow row;
    return readRow(list, i, &row) && row.name[0] &&
           std::tolower(static_cast<unsigned char>(row.name[0])) == std::tolower(static_cast<unsigned char>(c));
  };
  for (int i = caret + 1; i < count; ++i)
    if (matches(i)) return i;
  if (caret < 0) return -1;
  for (int i = 0; i <= caret && i < count; ++i)
    if (matches(i)) return i;
  return -1;
}

void create(HWND frame) {
  if (!createState(frame, sizeof(State))) return;
  State* s = stateOf(frame);
  s->cells = checkCells();
  s->list = createInnerList(frame, kListStyle, ULISTLISTBOXSUBPROC, &gListProc);
  computeMetrics(*s);
  unlockState(frame);
}

void destroy(HWND frame) {
  if (State* s = stateOf(frame)) {
    if (s->list) DestroyWindow(s->list);
    unlockState(frame);
  }
  destroyState(frame);
}

}  // namespace
}  // namespace ftpcore::statuslists

using namespace ftpcore::statuslists;

FTPCORE_API short ULISTADDITEM(HWND window, LPCSTR name, WORD checked) {
  HWND list = listOf(window);
  if (!list) return -1;
  HGLOBAL block = newUserRow(name, checked);
  if (!block) return -1;
  UserRow row;
  std::memcpy(&row, GlobalLock(block), sizeof row);
  GlobalUnlock(block);
  const int index = insertSorted(list, block, row.name);
  if (index < 0) GlobalFree(block);
  return short(index);
}

FTPCORE_API short ULISTFINDITEM(HWND window, LPCSTR name) {
  HWND list = listOf(window);
  if (!list || !name) return -1;
  const int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    UserRow row;
    if (readRow(list, i, &row) && strncasecmp(row.name, name, kNameField) == 0) return short(i);
  }
  return -1;
}

FTPCORE_API short ULISTGETITEM(HWND window, short index, LPSTR name, WORD* checked) {
  HWND list = listOf(window);
  if (!list || !name || !checked || index < 0 || index >= SendMessage(list, LB_GETCOUNT, 0, 0)) return 0;
  UserRow row;
  if (!readRow(list, index, &row)) return 0;
  std::memcpy(name, row.name, kNameField);
  *checked = row.checked;
  return 1;
}

// The new record is made before the old row goes, so a shortage of memory
// leaves the list as it was.
FTPCORE_API short ULISTSETITEM(HWND window, short index, LPCSTR name, WORD checked) {
  HWND list = listOf(window);
  if (!list || index < 0 || index >= SendMessage(list, LB_GETCOUNT, 0, 0)) return -1;
  HGLOBAL block = newUserRow(name, checked);
  if (!block) return -1;
  UserRow row;
  std::memcpy(&row, GlobalLock(block), sizeof row);
  GlobalUnlock(block);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_DELETESTRING, WPARAM(index), 0);
  const int at = insertSorted(list, block, row.name);
  if (at < 0) GlobalFree(block);
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  return short(at);
}

FTPCORE_API LRESULT ULISTLISTBOXSUBPROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND frame = GetParent(list);
  State* s = stateOf(frame);
  if (!s) return CallWindowProc(gListProc, list, message, wParam, lParam);
  const int left = s->boxLeft, right = s->boxRight, rowHeight = s->rowHeight;
  unlockState(frame);
  const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
  switch (message) {
    case WM_LBUTTONUP: {
      LRESULT r = CallWindowProc(gListProc, list, message, wParam, lParam);
      if (onCaretMark(list, x, y, left, right, rowHeight))
        toggle(frame, list, int(SendMessage(list, LB_GETCURSEL, 0, 0)));
      return r;
    }
    case WM_LBUTTONDBLCLK:
      if (x >= left && x <= right) return 0;
      break;
    case WM_CHAR:
      if (wParam == ' ') toggle(frame, list, int(SendMessage(list, LB_GETCURSEL, 0, 0)));
      break;
  }
  return CallWindowProc(gListProc, list, message, wParam, lParam);
}

FTPCORE_API LRESULT ULISTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (lifetimeMessage(window, message, create, destroy)) return 0;
  State* s = stateOf(window);
  if (!s) return message < WM_USER && message != WM_ERASEBKGND ? DefWindowProc(window, message, wParam, lParam) : 0;
  const State copy = *s;
  unlockState(window);
  HWND list = copy.list;
  LRESULT handled = 0;
  if (frameMessage(window, list, copy.rowHeight, message, wParam, lParam, &handled)) return handled;
  switch (message) {
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      m->itemHeight = UINT(copy.rowHeight);
      m->itemWidth = UINT(copy.rowWidth);
      return 1;
    }
    case WM_DRAWITEM: drawItem(window, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return 1;
    case WM_DELETEITEM: {
      auto* d = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
      if (d->itemData) GlobalFree(HGLOBAL(d->itemData));
      return 1;
    }
    case WM_ERASEBKGND: return 1;
    case WM_CHARTOITEM: return rowForCharacter(list, char(wParam), short(HIWORD(lParam)));
    case WM_VKEYTOITEM:
      if (wParam != VK_DELETE) return -1;
      notifyParent(window, FTPSTATUSN_DELETE_KEY);
      SendMessage(list, WM_SETREDRAW, TRUE, 0);
      return 0;
    case WM_SETFONT: {
      LRESULT r = SendMessage(list, message, wParam, lParam);
      if (State* again = stateOf(window)) {
        computeMetrics(*again);
        unlockState(window);
      }
      return r;
    }
    case LB_DELETESTRING:
    case LB_SETCURSEL:
    case LB_GETCURSEL: return SendMessage(list, message, wParam, lParam);
    case ULISTM_SETREDRAW: return SendMessage(list, WM_SETREDRAW, wParam, 0);
    case ULISTM_DESELECTALL: return SendMessage(list, LB_SETSEL, FALSE, -1);
  }
  return DefWindowProc(window, message, wParam, lParam);
}
