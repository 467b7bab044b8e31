// The "listbox" class: single, multiple and extended selection, sorting,
// owner-drawn rows of fixed or variable height, tab stops, keyboard and
// mouse selection, and the notifications of LBS_NOTIFY.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "user/control_support.h"

namespace platform::user {
namespace {

struct Item {
  std::string text;
  LPARAM data = 0;
  bool selected = false;
  int height = 0;
};

struct ListState {
  std::vector<Item> items;
  int current = -1;  // single selection
  int caret = 0;
  int anchor = 0;
  int top = 0;
  int itemHeight = 0;
  int horizontalExtent = 0;
  int left = 0;  // pixels scrolled to the left, with WS_HSCROLL
  std::vector<int> tabStops;
  bool redraw = true;
  bool focused = false;
  bool tracking = false;
  size_t textBytes = 0;
  HFONT font = 0;
  HWND partner = 0;  // the combo box a dropped list works for
};

// Room like the original's local heap: a list holds at most this much text.
constexpr size_t kTextCapacity = 65000;
constexpr size_t kItemCapacity = 16383;
// An owner-drawn list that keeps no strings holds only a word of data per
// row, so it has room for as many rows as a signed 16-bit index can name.
constexpr size_t kDataItemCapacity = 32767;
// A line of horizontal scrolling, in pixels.
constexpr int kHorizontalLine = 8;

ControlTable<ListState>& lists() {
  static ControlTable<ListState> table;
  return table;
}

LONG styleOf(HWND list) { return controlStyle(list); }
bool ownerDraw(HWND list) { return styleOf(list) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
bool hasStrings(HWND list) { return !ownerDraw(list) || (styleOf(list) & LBS_HASSTRINGS); }
// Extended selection wins when a list asks for both kinds.
bool multiple(HWND list) { return (styleOf(list) & LBS_MULTIPLESEL) && !(styleOf(list) & LBS_EXTENDEDSEL); }
bool extended(HWND list) { return styleOf(list) & LBS_EXTENDEDSEL; }
bool anyMulti(HWND list) { return multiple(list) || extended(list); }

// Where the list's notifications and owner-draw messages go.
HWND partnerOf(HWND list) {
  ListState* s = lists().find(list);
  return s && s->partner ? s->partner : GetParent(list);
}

void notify(HWND list, int code) {
  if (styleOf(list) & LBS_NOTIFY)
    SendMessage(partnerOf(list), WM_COMMAND, WPARAM(GetDlgCtrlID(list)), MAKELPARAM(list, WORD(code)));
}

int fontHeight(HWND list) {
  HDC dc = GetDC(list);
  ListState* s = lists().find(list);
  SelectObject(dc, controlFontOrDefault(s ? s->font : 0));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  ReleaseDC(list, dc);
  return tm.tmHeight;
}

void measure(HWND list, int index, Item* item) {
  MEASUREITEMSTRUCT m{ODT_LISTBOX, UINT(GetDlgCtrlID(list)), UINT(index),
                      0,           UINT(fontHeight(list)),   item ? item->data : 0};
  RECT r;
  GetClientRect(list, &r);
  m.itemWidth = UINT(r.right);
  SendMessage(partnerOf(list), WM_MEASUREITEM, WPARAM(GetDlgCtrlID(list)), reinterpret_cast<LPARAM>(&m));
  if (item) item->height = int(m.itemHeight);
  else if (ListState* s = lists().find(list)) s->itemHeight = int(m.itemHeight);
}

int rowHeight(const ListState& s, int index) {
  if (index >= 0 && size_t(index) < s.items.size() && s.items[size_t(index)].height > 0)
    return s.items[size_t(index)].height;
  return std::max(1, s.itemHeight);
}

int visibleRows(HWND list, const ListState& s) {
  RECT r;
  GetClientRect(list, &r);
  int rows = 0, y = 0;
  for (int i = s.top; size_t(i) < s.items.size() && y + rowHeight(s, i) <= r.bottom; ++i, ++rows) y += rowHeight(s, i);
  return std::max(1, rows + (size_t(s.top + rows) >= s.items.size() ? 0 : 0));
}

void updateScroll(HWND list) {
  ListState* s = lists().find(list);
  if (!s || !(styleOf(list) & WS_VSCROLL)) return;
  int rows = visibleRows(list, *s);
  int maximum = std::max(0, int(s->items.size()) - rows);
  if (maximum == 0 && (styleOf(list) & LBS_DISABLENOSCROLL)) {
    SetScrollRange(list, SB_VERT, 0, 1, FALSE);
    EnableScrollBar(list, SB_VERT, ESB_DISABLE_BOTH);
  } else {
    EnableScrollBar(list, SB_VERT, ESB_ENABLE_BOTH);
    SetScrollRange(list, SB_VERT, 0, maximum, FALSE);
  }
  if (IsWindow(list)) SetScrollPos(list, SB_VERT, s->top, TRUE);
}

// The horizontal bar ranges over the extent beyond the client width; a
// list as wide as its rows, or without WS_HSCROLL, never scrolls sideways.
int horizontalRoom(HWND list, const ListState& s) {
  if (!(styleOf(list) & WS_HSCROLL)) return 0;
  RECT r;
  GetClientRect(list, &r);
  return std::max(0, s.horizontalExtent - r.right);
}

void updateHorizontalScroll(HWND list) {
  ListState* s = lists().find(list);
  if (!s || !(styleOf(list) & WS_HSCROLL)) return;
  int room = horizontalRoom(list, *s);
  s->left = std::clamp(s->left, 0, room);
  if (room == 0) {
    SetScrollRange(list, SB_HORZ, 0, 1, FALSE);
    EnableScrollBar(list, SB_HORZ, ESB_DISABLE_BOTH);
  } else {
    EnableScrollBar(list, SB_HORZ, ESB_ENABLE_BOTH);
    SetScrollRange(list, SB_HORZ, 0, room, FALSE);
  }
  if (IsWindow(list)) SetScrollPos(list, SB_HORZ, s->left, TRUE);
}

void refresh(HWND list) {
  ListState* s = lists().find(list);
  if (!s || !s->redraw) return;
  updateScroll(list);
  updateHorizontalScroll(list);
  InvalidateRect(list, nullptr, TRUE);
}

RECT itemRect(HWND list, const ListState& s, int index) {
  RECT r;
  GetClientRect(list, &r);
  int y = 0;
  if (index >= s.top)
    for (int i = s.top; i < index; ++i) y += rowHeight(s, i);
  else
    for (int i = index; i < s.top; ++i) y -= rowHeight(s, i);
  // Rows scrolled sideways start left of the client area and are as wide
  // as the extent.
  int left = (styleOf(list) & WS_HSCROLL) ? s.left : 0;
  int width = (styleOf(list) & WS_HSCROLL) ? std::max<int>(r.right, s.horizontalExtent) : r.right;
  return {-left, y, width - left, y + rowHeight(s, index)};
}

int indexAt(const ListState& s, int y) {
  int top = 0;
  for (int i = s.top; size_t(i) < s.items.size(); ++i) {
    if (y >= top && y < top + rowHeight(s, i)) return i;
    top += rowHeight(s, i);
  }
  return -1;
}

void drawItem(HWND list, HDC dc, const ListState& s, int index, UINT action) {
  RECT r = itemRect(list, s, index);
  bool selected = anyMulti(list) ? s.items[size_t(index)].selected : index == s.current;
  bool focus = s.focused && index == s.caret;
  if (ownerDraw(list)) {
    DRAWITEMSTRUCT d{ODT_LISTBOX, UINT(GetDlgCtrlID(list)),   UINT(index), action, 0, list, dc,
                     r,           s.items[size_t(index)].data};
    if (selected) d.itemState |= ODS_SELECTED;
    if (focus) d.itemState |= ODS_FOCUS;
    if (!IsWindowEnabled(list)) d.itemState |= ODS_DISABLED;
    SendMessage(partnerOf(list), WM_DRAWITEM, WPARAM(GetDlgCtrlID(list)), reinterpret_cast<LPARAM>(&d));
    return;
  }
  if (selected) {
    fillColor(dc, r, COLOR_HIGHLIGHT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(dc, GetSysColor(IsWindowEnabled(list) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  }
  SetBkMode(dc, TRANSPARENT);
  const std::string& text = s.items[size_t(index)].text;
  if (styleOf(list) & LBS_USETABSTOPS) {
    std::vector<int> stops;
    for (int du : s.tabStops) stops.push_back(dialogUnitsToPixelsX(list, du));
    TabbedTextOut(dc, r.left + 2, r.top, text.c_str(), int(text.size()), int(stops.size()), stops.data(), r.left + 2);
  } else {
    TextOut(dc, r.left + 2, r.top, text.c_str(), int(text.size()));
  }
  if (focus) DrawFocusRect(dc, &r);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
}

void paint(HWND list, HDC dc) {
  ListState s = lists().get(list);
  RECT r;
  GetClientRect(list, &r);
  SelectObject(dc, controlFontOrDefault(s.font));
  HBRUSH background = controlColors(list, dc, CTLCOLOR_LISTBOX);
  FillRect(dc, &r, background);
  if (s.items.empty()) {
    if (ownerDraw(list) && s.focused) {
      RECT row{0, 0, r.right, std::max(1, s.itemHeight)};
      DRAWITEMSTRUCT d{ODT_LISTBOX, UINT(GetDlgCtrlID(list)), 0xFFFF, ODA_FOCUS, ODS_FOCUS, list, dc, row, 0};
      SendMessage(partnerOf(list), WM_DRAWITEM, WPARAM(GetDlgCtrlID(list)), reinterpret_cast<LPARAM>(&d));
    } else if (s.focused) {
      RECT row{0, 0, r.right, std::max(1, s.itemHeight)};
      DrawFocusRect(dc, &row);
    }
    return;
  }
  for (int i = s.top; size_t(i) < s.items.size(); ++i) {
    if (itemRect(list, s, i).top >= r.bottom) break;
    drawItem(list, dc, s, i, ODA_DRAWENTIRE);
    if (!IsWindow(list)) return;
  }
}

int compareItems(HWND list, const Item& a, int indexA, const Item& b) {
  if (hasStrings(list)) {
    return strcasecmp(a.text.c_str(), b.text.c_str());
  }
  COMPAREITEMSTRUCT c{ODT_LISTBOX, UINT(GetDlgCtrlID(list)), list, UINT(indexA), a.data, 0xFFFF, b.data};
  return int(SendMessage(partnerOf(list), WM_COMPAREITEM, WPARAM(GetDlgCtrlID(list)), reinterpret_cast<LPARAM>(&c)));
}

LRESULT insert(HWND list, int index, LPARAM value, bool sorted) {
  ListState* s = lists().find(list);
  if (!s) return LB_ERR;
  Item item;
  if (hasStrings(list)) item.text = value ? reinterpret_cast<LPCSTR>(value) : "";
  else item.data = value;
  size_t capacity = hasStrings(list) ? kItemCapacity : kDataItemCapacity;
  if (s->items.size() >= capacity || s->textBytes + item.text.size() > kTextCapacity) {
    notify(list, LBN_ERRSPACE);
    return LB_ERRSPACE;
  }
  if (sorted) {
    index = 0;
    while (size_t(index) < s->items.size() && compareItems(list, s->items[size_t(index)], index, item) <= 0) {
      ++index;
      s = lists().find(list);
      if (!s) return LB_ERR;
    }
  } else if (index < 0 || size_t(index) > s->items.size()) {
    if (index != -1) return LB_ERR;
    index = int(s->items.size());
  }
  if (styleOf(list) & LBS_OWNERDRAWVARIABLE) measure(list, index, &item);
  s = lists().find(list);
  if (!s) return LB_ERR;
  s->textBytes += item.text.size();
  s->items.insert(s->items.begin() + index, item);
  if (s->current >= index) ++s->current;
  refresh(list);
  return index;
}

void deleteNotice(HWND list, int index, LPARAM data) {
  if (!ownerDraw(list)) return;
  DELETEITEMSTRUCT d{ODT_LISTBOX, UINT(GetDlgCtrlID(list)), UINT(index), list, data};
  SendMessage(partnerOf(list), WM_DELETEITEM, WPARAM(GetDlgCtrlID(list)), reinterpret_cast<LPARAM>(&d));
}

LRESULT removeAt(HWND list, int index) {
  ListState* s = lists().find(list);
  if (!s || index < 0 || size_t(index) >= s->items.size()) return LB_ERR;
  Item item = s->items[size_t(index)];
  s->items.erase(s->items.begin() + index);
  s->textBytes -= item.text.size();
  if (s->current == index) s->current = -1;
  else if (s->current > index) --s->current;
  s->caret = std::clamp(s->caret, 0, std::max(0, int(s->items.size()) - 1));
  s->top = std::clamp(s->top, 0, std::max(0, int(s->items.size()) - 1));
  size_t remaining = s->items.size();
  deleteNotice(list, index, item.data);
  refresh(list);
  return LRESULT(remaining);
}

void resetContent(HWND list) {
  ListState* s = lists().find(list);
  if (!s) return;
  std::vector<Item> items = std::move(s->items);
  s->items.clear();
  s->current = -1;
  s->caret = s->top = s->anchor = 0;
  s->textBytes = 0;
  for (size_t i = 0; i < items.size(); ++i) deleteNotice(list, int(i), items[i].data);
  refresh(list);
}

void ensureVisible(HWND list, int index) {
  ListState* s = lists().find(list);
  if (!s || index < 0) return;
  if (index < s->top) s->top = index;
  while (index >= s->top + visibleRows(list, *s) && s->top < index) ++s->top;
}

int find(HWND list, int start, LPCSTR wanted, bool exact) {
  ListState* s = lists().find(list);
  if (!s || s->items.empty() || !wanted) return LB_ERR;
  size_t n = s->items.size(), length = std::strlen(wanted);
  for (size_t step = 1; step <= n; ++step) {
    size_t i = (size_t(start < 0 ? -1 : start) + step) % n;
    const Item& item = s->items[i];
    if (!hasStrings(list)) {
      if (item.data == reinterpret_cast<LPARAM>(wanted)) return int(i);
      continue;
    }
    bool match = exact ? strcasecmp(item.text.c_str(), wanted) == 0
                       : strncasecmp(item.text.c_str(), wanted, length) == 0;
    if (match) return int(i);
  }
  return LB_ERR;
}

void selectOnly(HWND list, int index) {
  ListState* s = lists().find(list);
  if (!s) return;
  for (size_t i = 0; i < s->items.size(); ++i) s->items[i].selected = int(i) == index;
}

void selectRange(ListState& s, int a, int b, bool value) {
  if (a > b) std::swap(a, b);
  for (int i = std::max(0, a); i <= b && size_t(i) < s.items.size(); ++i) s.items[size_t(i)].selected = value;
}

// A person moving to an item: the caret moves and, except in multiple
// selection, the selection follows.
void choose(HWND list, int index, bool shift, bool control, bool toggle) {
  ListState* s = lists().find(list);
  if (!s || s->items.empty()) return;
  index = std::clamp(index, 0, int(s->items.size()) - 1);
  s->caret = index;
  if (multiple(list)) {
    if (toggle) s->items[size_t(index)].selected = !s->items[size_t(index)].selected;
  } else if (extended(list)) {
    if (shift) {
      if (!control) selectOnly(list, -1);
      selectRange(*s, s->anchor, index, true);
    } else if (control) {
      if (toggle) s->items[size_t(index)].selected = !s->items[size_t(index)].selected;
      s->anchor = index;
    } else {
      selectOnly(list, index);
      s->anchor = index;
    }
  } else {
    s->current = index;
  }
  ensureVisible(list, index);
  refresh(list);
  if (toggle || !multiple(list)) notify(list, LBN_SELCHANGE);
}

LRESULT keyDown(HWND list, WPARAM key) {
  ListState* s = lists().find(list);
  if (!s) return 0;
  if (styleOf(list) & LBS_WANTKEYBOARDINPUT) {
    LRESULT answer = SendMessage(partnerOf(list), WM_VKEYTOITEM, key, MAKELPARAM(list, s->caret));
    s = lists().find(list);
    if (!s || answer == -2) return 0;
    if (answer >= 0) {
      choose(list, int(answer), false, false, false);
      return 0;
    }
  }
  bool shift = GetKeyState(VK_SHIFT) & 0x8000, control = GetKeyState(VK_CONTROL) & 0x8000;
  int rows = visibleRows(list, *s), target = -1;
  switch (key) {
    case VK_UP:
    case VK_LEFT: target = s->caret - 1; break;
    case VK_DOWN:
    case VK_RIGHT: target = s->caret + 1; break;
    case VK_PRIOR: target = s->caret - rows; break;
    case VK_NEXT: target = s->caret + rows; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = int(s->items.size()) - 1; break;
    case VK_SPACE:
      if (anyMulti(list)) choose(list, s->caret, false, extended(list), true);
      return 0;
    default: return 0;
  }
  if (!anyMulti(list) && s->current < 0 && (key == VK_DOWN || key == VK_UP)) target = std::max(0, s->caret);
  choose(list, target, shift && extended(list), control && extended(list), false);
  return 0;
}

LRESULT character(HWND list, WPARAM c) {
  ListState* s = lists().find(list);
  if (!s) return 0;
  if (styleOf(list) & LBS_WANTKEYBOARDINPUT && !hasStrings(list)) {
    LRESULT answer = SendMessage(partnerOf(list), WM_CHARTOITEM, c, MAKELPARAM(list, s->caret));
    if (answer >= 0) choose(list, int(answer), false, false, false);
    return 0;
  }
  if (styleOf(list) & LBS_WANTKEYBOARDINPUT) {
    LRESULT answer = SendMessage(partnerOf(list), WM_CHARTOITEM, c, MAKELPARAM(list, s->caret));
    if (!lists().find(list) || answer == -2) return 0;
    if (answer >= 0) {
      choose(list, int(answer), false, false, false);
      return 0;
    }
  }
  if (!hasStrings(list) || c < ' ') return 0;
  char prefix[2] = {char(c), 0};
  int found = find(list, s->caret, prefix, false);
  if (found >= 0) choose(list, found, false, false, false);
  return 0;
}

LRESULT mouse(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  ListState* s = lists().find(list);
  if (!s) return 0;
  int y = short(HIWORD(lParam));
  int index = indexAt(*s, y);
  switch (message) {
    case WM_LBUTTONDOWN: {
      // The dropped list of a combo box leaves the focus with the combo box.
      HWND focusTarget = s->partner ? s->partner : list;
      if (GetFocus() != focusTarget) SetFocus(focusTarget);
      s = lists().find(list);
      if (!s || index < 0) return 0;
      s->tracking = true;
      SetCapture(list);
      choose(list, index, wParam & MK_SHIFT, wParam & MK_CONTROL, multiple(list) || (wParam & MK_CONTROL));
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking && index >= 0 && index != s->caret && !multiple(list))
        choose(list, index, extended(list), false, false);
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        s->tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      if (index >= 0) notify(list, LBN_DBLCLK);
      return 0;
    default: return 0;
  }
}

LRESULT vscroll(HWND list, WPARAM code, LPARAM lParam) {
  ListState* s = lists().find(list);
  if (!s) return 0;
  int rows = visibleRows(list, *s), maximum = std::max(0, int(s->items.size()) - rows);
  switch (code) {
    case SB_LINEUP: --s->top; break;
    case SB_LINEDOWN: ++s->top; break;
    case SB_PAGEUP: s->top -= rows; break;
    case SB_PAGEDOWN: s->top += rows; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: s->top = short(LOWORD(lParam)); break;
    case SB_TOP: s->top = 0; break;
    case SB_BOTTOM: s->top = maximum; break;
    default: return 0;
  }
  s->top = std::clamp(s->top, 0, maximum);
  refresh(list);
  return 0;
}

LRESULT hscroll(HWND list, WPARAM code, LPARAM lParam) {
  ListState* s = lists().find(list);
  if (!s) return 0;
  RECT r;
  GetClientRect(list, &r);
  int room = horizontalRoom(list, *s);
  switch (code) {
    case SB_LINEUP: s->left -= kHorizontalLine; break;
    case SB_LINEDOWN: s->left += kHorizontalLine; break;
    case SB_PAGEUP: s->left -= std::max(1, int(r.right)); break;
    case SB_PAGEDOWN: s->left += std::max(1, int(r.right)); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: s->left = short(LOWORD(lParam)); break;
    case SB_TOP: s->left = 0; break;
    case SB_BOTTOM: s->left = room; break;
    default: return 0;
  }
  s->left = std::clamp(s->left, 0, room);
  refresh(list);
  return 0;
}

void setFocus(HWND list, bool gained) {
  ListState* s = lists().find(list);
  if (!s) return;
  s->focused = gained;
  refresh(list);
  notify(list, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

LRESULT selectionMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  ListState& s = lists().get(list);
  int count = int(s.items.size());
  switch (message) {
    case LB_SETSEL: {
      if (!anyMulti(list)) return LB_ERR;
      int index = short(LOWORD(lParam));
      if (index == -1) {
        for (Item& item : s.items) item.selected = wParam != 0;
      } else {
        if (index < 0 || index >= count) return LB_ERR;
        s.items[size_t(index)].selected = wParam != 0;
        s.caret = index;
      }
      refresh(list);
      return 0;
    }
    case LB_SETCURSEL: {
      int index = short(wParam);
      if (anyMulti(list)) return LB_ERR;
      if (index < 0 || index >= count) {
        s.current = -1;
        refresh(list);
        return LB_ERR;
      }
      s.current = s.caret = index;
      ensureVisible(list, index);
      refresh(list);
      return index;
    }
    case LB_GETSEL: {
      int index = short(wParam);
      if (index < 0 || index >= count) return LB_ERR;
      return anyMulti(list) ? s.items[size_t(index)].selected : index == s.current;
    }
    case LB_GETCURSEL: return anyMulti(list) ? (count ? s.caret : LB_ERR) : s.current;
    case LB_GETSELCOUNT: {
      if (!anyMulti(list)) return LB_ERR;
      return std::count_if(s.items.begin(), s.items.end(), [](const Item& i) { return i.selected; });
    }
    case LB_GETSELITEMS: {
      if (!anyMulti(list)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int written = 0;
      for (int i = 0; i < count && out && written < int(wParam); ++i)
        if (s.items[size_t(i)].selected) out[written++] = i;
      return written;
    }
    case LB_SELITEMRANGE: {
      if (!anyMulti(list)) return LB_ERR;
      selectRange(s, LOWORD(lParam), HIWORD(lParam), wParam != 0);
      refresh(list);
      return 0;
    }
    case LB_SETCARETINDEX: {
      int index = short(wParam);
      if (index < 0 || index >= count) return LB_ERR;
      s.caret = index;
      // Keys that extend a selection start from where the program put the caret.
      if (extended(list)) s.anchor = index;
      ensureVisible(list, index);
      refresh(list);
      return 0;
    }
    case LB_GETCARETINDEX: return s.caret;
    default: return LB_ERR;
  }
}

LRESULT itemMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  ListState& s = lists().get(list);
  int index = short(wParam), count = int(s.items.size());
  bool valid = index >= 0 && index < count;
  switch (message) {
    case LB_GETTEXT: {
      if (!valid || !lParam) return LB_ERR;
      if (!hasStrings(list)) {
        std::memcpy(reinterpret_cast<void*>(lParam), &s.items[size_t(index)].data, sizeof(LPARAM));
        return sizeof(LPARAM);
      }
      const std::string& text = s.items[size_t(index)].text;
      std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
      return LRESULT(text.size());
    }
    case LB_GETTEXTLEN:
      return valid ? (hasStrings(list) ? LRESULT(s.items[size_t(index)].text.size()) : LRESULT(sizeof(LPARAM)))
                   : LB_ERR;
    case LB_GETITEMDATA: return valid ? s.items[size_t(index)].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!valid) return LB_ERR;
      s.items[size_t(index)].data = lParam;
      return 0;
    case LB_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect || (!valid && !(index == 0 && count == 0))) return LB_ERR;
      *rect = itemRect(list, s, index);
      return 0;
    }
    case LB_SETITEMHEIGHT:
      if (styleOf(list) & LBS_OWNERDRAWVARIABLE) {
        if (!valid) return LB_ERR;
        s.items[size_t(index)].height = LOWORD(lParam);
      } else {
        s.itemHeight = LOWORD(lParam);
      }
      refresh(list);
      return 0;
    case LB_GETITEMHEIGHT: return (styleOf(list) & LBS_OWNERDRAWVARIABLE) && valid ? rowHeight(s, index) : s.itemHeight;
    default: return LB_ERR;
  }
}

LRESULT CALLBACK listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      ListState& s = lists().get(list);
      s = ListState{};
      auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      auto* link = create ? static_cast<const ComboListLink*>(create->lpCreateParams) : nullptr;
      if (link && link->tag == ComboListLink::kTag) s.partner = link->combo;
      s.itemHeight = fontHeight(list);
      if (styleOf(list) & LBS_OWNERDRAWFIXED) measure(list, 0, nullptr);
      updateScroll(list);
      updateHorizontalScroll(list);
      return 0;
    }
    case WM_NCDESTROY: {
      if (ListState* s = lists().find(list)) {
        std::vector<Item> items = std::move(s->items);
        for (size_t i = 0; i < items.size(); ++i) deleteNotice(list, int(i), items[i].data);
      }
      lists().erase(list);
      return DefWindowProc(list, message, wParam, lParam);
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(list, &ps);
      paint(list, dc);
      EndPaint(list, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT: {
      ListState& s = lists().get(list);
      s.font = HFONT(wParam);
      if (!ownerDraw(list)) s.itemHeight = fontHeight(list);
      if (lParam) refresh(list);
      return 0;
    }
    case WM_GETFONT: return lists().get(list).font;
    case WM_SETREDRAW:
      lists().get(list).redraw = wParam != 0;
      if (wParam) refresh(list);
      return 0;
    case WM_SIZE:
      updateScroll(list);
      updateHorizontalScroll(list);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEACTIVATE: return lists().get(list).partner ? 3 : 1;  // a dropped list takes no activation
    case WM_SETFOCUS: setFocus(list, true); return 0;
    case WM_KILLFOCUS: setFocus(list, false); return 0;
    case WM_ENABLE: refresh(list); return 0;
    case WM_KEYDOWN: return keyDown(list, wParam);
    case WM_CHAR: return character(list, wParam);
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: return mouse(list, message, wParam, lParam);
    case WM_VSCROLL: return vscroll(list, wParam, lParam);
    case WM_HSCROLL: return hscroll(list, wParam, lParam);
    case LB_ADDSTRING: return insert(list, -1, lParam, styleOf(list) & LBS_SORT);
    case LB_INSERTSTRING: return insert(list, short(wParam), lParam, false);
    case LB_DELETESTRING: return removeAt(list, short(wParam));
    case LB_RESETCONTENT: resetContent(list); return 0;
    case LB_GETCOUNT: return LRESULT(lists().get(list).items.size());
    case LB_FINDSTRING: return find(list, short(wParam), reinterpret_cast<LPCSTR>(lParam), false);
    case LB_FINDSTRINGEXACT: return find(list, short(wParam), reinterpret_cast<LPCSTR>(lParam), true);
    case LB_SELECTSTRING: {
      int found = find(list, short(wParam), reinterpret_cast<LPCSTR>(lParam), false);
      if (found < 0) return LB_ERR;
      if (anyMulti(list)) SendMessage(list, LB_SETSEL, TRUE, found);
      else SendMessage(list, LB_SETCURSEL, WPARAM(found), 0);
      return found;
    }
    case LB_GETTOPINDEX: return lists().get(list).top;
    case LB_SETTOPINDEX: {
      ListState& s = lists().get(list);
      if (short(wParam) < 0 || size_t(short(wParam)) >= std::max<size_t>(1, s.items.size())) return LB_ERR;
      s.top = short(wParam);
      refresh(list);
      return 0;
    }
    case LB_SETTABSTOPS: {
      auto* stops = reinterpret_cast<const int*>(lParam);
      lists().get(list).tabStops.assign(stops, stops ? stops + wParam : stops);
      return TRUE;
    }
    case LB_GETHORIZONTALEXTENT: return lists().get(list).horizontalExtent;
    case LB_SETHORIZONTALEXTENT:
      lists().get(list).horizontalExtent = wParam;
      refresh(list);
      return 0;
    case LB_SETCOLUMNWIDTH: return 0;
    case LB_DIR: return listDirectory(list, WORD(wParam), reinterpret_cast<LPCSTR>(lParam));
    case LB_SETSEL:
    case LB_SETCURSEL:
    case LB_GETSEL:
    case LB_GETCURSEL:
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS:
    case LB_SELITEMRANGE:
    case LB_SETCARETINDEX:
    case LB_GETCARETINDEX: return selectionMessage(list, message, wParam, lParam);
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
    case LB_GETITEMDATA:
    case LB_SETITEMDATA:
    case LB_GETITEMRECT:
    case LB_SETITEMHEIGHT:
    case LB_GETITEMHEIGHT: return itemMessage(list, message, wParam, lParam);
    default: return DefWindowProc(list, message, wParam, lParam);
  }
}

}  // namespace

WNDPROC listBoxClassProc() { return listProc; }

}  // namespace platform::user
