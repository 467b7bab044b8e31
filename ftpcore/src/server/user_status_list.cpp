// The user status list "ftpcoreuserstatus": one row per entry with two text
// columns and a progress gauge, columns sized to what they hold.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include <ftpcore.h>

#include "server/status_lists.h"
#include "server/status_rows.h"

namespace ftpcore::statuslists {
namespace {

constexpr int kGaugePicture = 109;
constexpr int kMargin = 2;
constexpr BYTE kDefaultMaxChars = 255;
constexpr WORD kGapPercentUnit = 100;
// The bar inside the gauge picture.
constexpr int kBarLeft = 4, kBarTop = 7, kBarBottom = 13, kBarFull = 101;
constexpr COLORREF kBarColour = RGB(191, 0, 0);
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY |
                             LBS_OWNERDRAWVARIABLE | LBS_WANTKEYBOARDINPUT;

struct Column {
  BYTE minChars;
  BYTE maxChars;
  int minWidth;
  int maxWidth;
  int measured;
  BYTE alignment;
  WORD shown;
  WORD gap;
  int gapPixels;
};

struct State {
  HWND list;
  int rowHeight;
  HBITMAP gauge;
  int gaugeWidth;
  int gaugeHeight;
  Column columns[kColumns];
  int averageWidth;
  int total;
};

WNDPROC gListProc = nullptr;

// Locks the frame's state for one call.
class Locked {
 public:
  explicit Locked(HWND frame) : frame_(frame), state_(lockState<State>(frame)) {}
  ~Locked() {
    if (state_) unlockState(frame_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  State* operator->() const { return state_; }
  explicit operator bool() const { return state_ != nullptr; }
  State& operator*() const { return *state_; }

 private:
  HWND frame_;
  State* state_;
};

void setTotal(State& s) {
  s.total = kMargin;
  bool first = true;
  for (const Column& c : s.columns) {
    if (!c.shown) continue;
    s.total += std::min(c.measured, c.maxWidth);
    if (!first) s.total += c.gapPixels;
    first = false;
  }
  SendMessage(s.list, LB_SETHORIZONTALEXTENT, WPARAM(std::clamp(s.total, 0, 0xFFFF)), 0);
}

void resetWidths(State& s) {
  s.total = kMargin;
  for (Column& c : s.columns) {
    c.measured = c.minWidth;
    s.total += c.minWidth;
  }
}

void computeMetrics(State& s) {
  FontMetrics fm = fontMetrics(s.list);
  s.rowHeight = std::max(s.gaugeHeight + 2, fm.charHeight);
  s.averageWidth = fm.averageWidth;
  for (int i = 0; i < kColumns; ++i) {
    Column& c = s.columns[i];
    if (i == kGaugeColumn) {
      c.minWidth = c.maxWidth = s.gaugeWidth;
    } else {
      c.minWidth = s.averageWidth * c.minChars;
      c.maxWidth = s.averageWidth * c.maxChars;
    }
    c.gapPixels = c.gap ? s.averageWidth * (c.gap / kGapPercentUnit) : s.averageWidth;
  }
  setTotal(s);
}

void measureRow(State& s, HGLOBAL block) {
  auto* row = static_cast<UserStatusRow*>(GlobalLock(block));
  if (!row) return;
  for (int i = 0; i < kColumns; ++i) {
    const int width = i == kGaugeColumn ? s.gaugeWidth : textWidth(s.list, rowText(*row, i), row->lengths[i]);
    s.columns[i].measured = std::max(s.columns[i].measured, width);
  }
  GlobalUnlock(block);
  setTotal(s);
}

void remeasure(State& s) {
  resetWidths(s);
  const int count = int(SendMessage(s.list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) measureRow(s, HGLOBAL(SendMessage(s.list, LB_GETITEMDATA, WPARAM(i), 0)));
  setTotal(s);
}

UINT alignmentFormat(BYTE alignment) {
  constexpr BYTE kCentred = 1, kRight = 2;
  return alignment == kCentred ? DT_CENTER : alignment == kRight ? DT_RIGHT : DT_LEFT;
}

void drawGauge(HDC dc, const State& s, int left, int top, WORD percent) {
  HDC picture = CreateCompatibleDC(dc);
  if (picture) {
    HGDIOBJ old = SelectObject(picture, s.gauge);
    BitBlt(dc, left, top, s.gaugeWidth, s.gaugeHeight, picture, 0, 0, SRCCOPY);
    SelectObject(picture, old);
    DeleteDC(picture);
  }
  const int length = std::min<int>(percent, 100) * kBarFull / 100;
  if (length <= 0) return;
  RECT bar{left + kBarLeft, top + kBarTop, left + kBarLeft + length, top + kBarBottom};
  HBRUSH brush = CreateSolidBrush(kBarColour);
  FillRect(dc, &bar, brush);
  DeleteObject(brush);
}

void paintRow(HWND frame, const State& s, const UserStatusRow& row, HDC dc, const RECT& r) {
  const int xHeight = fontMetrics(s.list).xHeight;
  RECT client;
  GetClientRect(frame, &client);
  const int top = r.top + (s.rowHeight - xHeight) / 2;
  int x = kMargin;
  bool first = true;
  for (int i = 0; i < kColumns; ++i) {
    const Column& c = s.columns[i];
    if (!c.shown) continue;
    if (!first) x += c.gapPixels;
    int width = std::min(c.measured, c.maxWidth);
    if (first && i != kGaugeColumn && textWidth(s.list, rowText(row, i), row.lengths[i]) > width) {
      const int spare = client.right - s.total - GetSystemMetrics(SM_CXVSCROLL) - kMargin;
      if (spare > 0) width = std::min(width + spare, c.measured);
    }
    first = false;
    RECT cell{x, top, x + width, top + s.rowHeight};
    const UINT format = DT_SINGLELINE | DT_NOPREFIX | alignmentFormat(c.alignment);
    if (i == 0) {
      char shown[kTextMax + 1];
      shorten(dc, rowText(row, 0), width, shown);
      DrawText(dc, shown, -1, &cell, format);
    } else if (i == 1) {
      DrawText(dc, rowText(row, 1), row.lengths[1], &cell, format);
    } else if (row.gauge) {
      drawGauge(dc, s, x, top, row.percent);
    }
    x += width;
  }
}

void drawItem(HWND frame, const DRAWITEMSTRUCT& item) {
  Locked s(frame);
  if (!s) return;
  HFONT font = HFONT(SendMessage(s->list, WM_GETFONT, 0, 0));
  drawRow(item, font, [&](HDC dc, const RECT& r, bool) {
    HGLOBAL block = HGLOBAL(item.itemData);
    auto* row = static_cast<const UserStatusRow*>(GlobalLock(block));
    if (!row) return;
    paintRow(frame, *s, *row, dc, r);
    GlobalUnlock(block);
  });
}

void create(HWND frame) {
  if (!createState(frame, sizeof(State))) return;
  Locked s(frame);
  for (Column& c : s->columns) {
    c.maxChars = kDefaultMaxChars;
    c.shown = 1;
  }
  s->gauge = LoadBitmap(PlatformModuleInstance(), MAKEINTRESOURCE(kGaugePicture));
  BITMAP info{};
  if (s->gauge) GetObject(s->gauge, sizeof info, &info);
  s->gaugeWidth = info.bmWidth;
  s->gaugeHeight = info.bmHeight;
  s->list = createInnerList(frame, kListStyle, USTATLISTBOXSUBPROC, &gListProc);
  computeMetrics(*s);
}

void destroy(HWND frame) {
  if (Locked s(frame); s) {
    if (s->list) DestroyWindow(s->list);
    if (s->gauge) DeleteObject(s->gauge);
  }
  destroyState(frame);
}

// The first row after the caret (then from the top) whose column-0 text
// starts with `c`, ignoring case.
int rowForCharacter(const State& s, char c, int caret) {
  const int count = int(SendMessage(s.list, LB_GETCOUNT, 0, 0));
  auto matches = [&](int i) {
    HGLOBAL block = HGLOBAL(SendMessage(s.list, LB_GETITEMDATA, WPARAM(i), 0));
    auto* row = static_cast<const UserStatusRow*>(GlobalLock(block));
    if (!row) return false;
    const bool same = row->lengths[0] && std::tolower(static_cast<unsigned char>(*rowText(*row, 0))) ==
                                             std::tolower(static_cast<unsigned char>(c));
    GlobalUnlock(block);
    return same;
  };
  for (int i = caret + 1; i < count; ++i)
    if (matches(i)) return i;
  if (caret < 0) return -1;
  for (int i = 0; i <= caret && i < count; ++i)
    if (matches(i)) return i;
  return -1;
}

LRESULT columnMessage(HWND frame, State& s, UINT message, WPARAM column, LPARAM lParam) {
  if (column >= kColumns) return 0;
  Column& c = s.columns[column];
  switch (message) {
    case USTATM_SETALIGNMENT:
      c.alignment = LOBYTE(LOWORD(lParam));
      InvalidateRect(s.list, nullptr, TRUE);
      return 0;
    case USTATM_SHOWCOLUMN:
      if (c.shown == LOWORD(lParam)) return 0;
      c.shown = LOWORD(lParam);
      computeMetrics(s);
      InvalidateRect(s.list, nullptr, TRUE);
      return 0;
    case USTATM_SETCOLUMNCHARS:
      c.minChars = LOBYTE(LOWORD(lParam));
      c.maxChars = LOBYTE(HIWORD(lParam));
      computeMetrics(s);
      InvalidateRect(s.list, nullptr, TRUE);
      return 0;
    case USTATM_SETGAP: c.gap = LOWORD(lParam); return 0;
  }
  (void)frame;
  return 0;
}

}  // namespace

// Exports' shared entry: the locked state and list of a frame that has one.
struct UserStatusAccess {
  static LRESULT add(HWND frame, short position, const UserStatusValues& values);
  static short set(HWND frame, short index, const UserStatusValues& values);
};

LRESULT UserStatusAccess::add(HWND frame, short position, const UserStatusValues& values) {
  Locked s(frame);
  if (!s || !s->list) return -1;
  HGLOBAL block = newUserStatusRow(values);
  if (!block) return -1;
  const int count = int(SendMessage(s->list, LB_GETCOUNT, 0, 0));
  int at = position;
  if (position == FTPSTATUS_SORTED || position == FTPSTATUS_SORTED_NOCASE) {
    const bool noCase = position == FTPSTATUS_SORTED_NOCASE;
    char key[kTextMax + 1];
    std::memcpy(key, values.texts[0], size_t(values.lengths[0]));
    key[values.lengths[0]] = 0;
    at = sortedPosition(count, [&](int i) {
      HGLOBAL other = HGLOBAL(SendMessage(s->list, LB_GETITEMDATA, WPARAM(i), 0));
      auto* row = static_cast<const UserStatusRow*>(GlobalLock(other));
      if (!row) return -1;
      const char* theirs = rowText(*row, 0);
      const int order = noCase ? strcasecmp(key, theirs) : std::strcmp(key, theirs);
      GlobalUnlock(other);
      return order < 0 ? 1 : 0;
    });
  } else if (position < FTPSTATUS_APPEND || position > count) {
    at = -1;
  }
  measureRow(*s, block);
  const LRESULT index = SendMessage(s->list, LB_INSERTSTRING, WPARAM(short(at)), LPARAM(block));
  if (index < 0) {
    GlobalFree(block);
    return -1;
  }
  return index;
}

short UserStatusAccess::set(HWND frame, short index, const UserStatusValues& values) {
  Locked s(frame);
  if (!s || !s->list || index < 0 || index >= SendMessage(s->list, LB_GETCOUNT, 0, 0)) return 0;
  HGLOBAL block = newUserStatusRow(values);
  if (!block) return 0;  // the old row stays
  HGLOBAL old = HGLOBAL(SendMessage(s->list, LB_GETITEMDATA, WPARAM(index), 0));
  const bool changed = !sameUserStatusRow(old, block);
  GlobalFree(old);
  SendMessage(s->list, LB_SETITEMDATA, WPARAM(index), LPARAM(block));
  measureRow(*s, block);
  if (changed) {
    RECT r;
    if (SendMessage(s->list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r)) != LB_ERR)
      InvalidateRect(s->list, &r, FALSE);
    UpdateWindow(s->list);
  }
  return 1;
}

}  // namespace ftpcore::statuslists

using namespace ftpcore::statuslists;

FTPCORE_API short USTATADDITEM(HWND window, short position, DWORD identifier, LPCSTR text0, LPCSTR text1, WORD gauge,
                               short percent) {
  return short(UserStatusAccess::add(window, position, userStatusValues(identifier, text0, text1, gauge, percent)));
}

FTPCORE_API short USTATSETITEM(HWND window, short index, DWORD identifier, LPCSTR text0, LPCSTR text1, WORD gauge,
                               short percent) {
  return UserStatusAccess::set(window, index, userStatusValues(identifier, text0, text1, gauge, percent));
}

namespace {
HWND innerList(HWND frame) {
  auto* s = lockState<State>(frame);
  if (!s) return 0;
  HWND list = s->list;
  unlockState(frame);
  return list;
}
}  // namespace

FTPCORE_API short USTATFINDITEM(HWND window, DWORD identifier) {
  HWND list = innerList(window);
  if (!list) return -1;
  const int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    HGLOBAL block = HGLOBAL(SendMessage(list, LB_GETITEMDATA, WPARAM(i), 0));
    auto* row = static_cast<const UserStatusRow*>(GlobalLock(block));
    if (!row) continue;
    const bool found = row->identifier == identifier;
    GlobalUnlock(block);
    if (found) return short(i);
  }
  return -1;
}

FTPCORE_API short USTATGETITEM(HWND window, short index, DWORD* identifier, LPSTR text0, LPSTR text1, WORD* gauge,
                               WORD* percent) {
  HWND list = innerList(window);
  if (!list || index < 0 || index >= SendMessage(list, LB_GETCOUNT, 0, 0)) return 0;
  HGLOBAL block = HGLOBAL(SendMessage(list, LB_GETITEMDATA, WPARAM(index), 0));
  auto* row = static_cast<const UserStatusRow*>(GlobalLock(block));
  if (!row) return 0;
  if (identifier) *identifier = row->identifier;
  if (text0) std::memcpy(text0, rowText(*row, 0), size_t(row->lengths[0]) + 1);
  if (text1) std::memcpy(text1, rowText(*row, 1), size_t(row->lengths[1]) + 1);
  if (gauge) *gauge = row->gauge;
  if (percent) *percent = row->percent;
  GlobalUnlock(block);
  return 1;
}

FTPCORE_API LRESULT USTATLISTBOXSUBPROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    // Rows are drawn whole off-screen; erasing under them first would flicker.
    const int count = int(CallWindowProc(gListProc, list, LB_GETCOUNT, 0, 0));
    HDC dc = HDC(wParam);
    if (count > 0) {
      RECT first, last;
      const int top = int(CallWindowProc(gListProc, list, LB_GETTOPINDEX, 0, 0));
      CallWindowProc(gListProc, list, LB_GETITEMRECT, WPARAM(top), reinterpret_cast<LPARAM>(&first));
      CallWindowProc(gListProc, list, LB_GETITEMRECT, WPARAM(count - 1), reinterpret_cast<LPARAM>(&last));
      ExcludeClipRect(dc, first.left, first.top, last.right, last.bottom);
    }
    CallWindowProc(gListProc, list, message, wParam, lParam);
    SelectClipRgn(dc, 0);
    return 1;
  }
  return CallWindowProc(gListProc, list, message, wParam, lParam);
}

FTPCORE_API LRESULT USTATWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (lifetimeMessage(window, message, create, destroy)) return 0;
  Locked s(window);
  if (!s) return message == WM_NCCREATE || message < WM_USER ? DefWindowProc(window, message, wParam, lParam) : 0;
  HWND list = s->list;
  LRESULT handled = 0;
  if (frameMessage(window, list, s->rowHeight, message, wParam, lParam, &handled)) return handled;
  switch (message) {
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      m->itemHeight = UINT(s->rowHeight);
      m->itemWidth = UINT(std::max(0, s->total));
      return 1;
    }
    case WM_DRAWITEM: drawItem(window, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return 1;
    case WM_DELETEITEM: {
      auto* d = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
      if (d->itemData) GlobalFree(HGLOBAL(d->itemData));
      return 1;
    }
    case WM_CHARTOITEM: return rowForCharacter(*s, char(wParam), short(HIWORD(lParam)));
    case WM_VKEYTOITEM:
      if (wParam != VK_DELETE) return -1;
      notifyParent(window, FTPSTATUSN_DELETE_KEY);
      resetWidths(*s);
      return 0;
    case WM_SETFONT: {
      LRESULT r = SendMessage(list, message, wParam, lParam);
      computeMetrics(*s);
      return r;
    }
    case LB_DELETESTRING:
    case LB_SETCURSEL:
    case LB_GETCURSEL:
    case LB_GETCOUNT: return SendMessage(list, message, wParam, lParam);
    case USTATM_RESETWIDTHS: resetWidths(*s); return 0;
    case USTATM_SETREDRAW: return SendMessage(list, WM_SETREDRAW, wParam, 0);
    case USTATM_DESELECTALL: return SendMessage(list, LB_SETSEL, FALSE, -1);
    case USTATM_SETALIGNMENT:
    case USTATM_SHOWCOLUMN:
    case USTATM_SETCOLUMNCHARS:
    case USTATM_SETGAP: return columnMessage(window, *s, message, wParam, lParam);
    case USTATM_REMEASURE:
      remeasure(*s);
      InvalidateRect(window, nullptr, TRUE);
      InvalidateRect(list, nullptr, TRUE);
      return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
