// The radio list "ftpcoreradlist": strings kept by the list box itself, one
// of them carrying a radio mark that the user moves by click or space.
#include <algorithm>

#include <ftpcore.h>

#include "server/status_lists.h"

namespace ftpcore::statuslists {
namespace {

constexpr int kMarginChars = 10;
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_MULTIPLESEL |
                             LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_EXTENDEDSEL;

struct State {
  HWND list;
  int rowHeight;
  CheckCells cells;
  int marked;
  WORD drawRows;
  int margin;
  int radioLeft;
  int radioRight;
};

WNDPROC gListProc = nullptr;

State* stateOf(HWND frame) { return lockState<State>(frame); }

void computeMetrics(State& s) {
  FontMetrics fm = fontMetrics(s.list);
  s.rowHeight = std::max(s.cells.height + 2, fm.charHeight);
  s.margin = kMarginChars * fm.averageWidth;
  s.radioLeft = (s.margin - s.cells.width) / 2;
  s.radioRight = s.radioLeft + s.cells.width;
}

void repaintRow(HWND list, int index) {
  RECT r;
  if (index >= 0 && SendMessage(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r)) != LB_ERR)
    InvalidateRect(list, &r, FALSE);
}

void mark(HWND frame, int row) {
  State* s = stateOf(frame);
  if (!s) return;
  const int old = s->marked;
  HWND list = s->list;
  if (row != old) s->marked = row;
  unlockState(frame);
  if (row == old) return;
  repaintRow(list, old);
  repaintRow(list, row);
  UpdateWindow(list);
}

void drawItem(HWND frame, const DRAWITEMSTRUCT& item) {
  State* s = stateOf(frame);
  if (!s) return;
  const State copy = *s;
  unlockState(frame);
  HFONT font = HFONT(SendMessage(copy.list, WM_GETFONT, 0, 0));
  const int xHeight = fontMetrics(copy.list).xHeight;
  RECT client;
  GetClientRect(copy.list, &client);
  drawRow(item, font, [&](HDC dc, const RECT& r, bool) {
    if (!copy.drawRows) return;
    char text[kTextMax + 1] = "";
    if (SendMessage(copy.list, LB_GETTEXTLEN, WPARAM(item.itemID), 0) <= kTextMax)
      SendMessage(copy.list, LB_GETTEXT, WPARAM(item.itemID), reinterpret_cast<LPARAM>(text));
    char shown[kTextMax + 1];
    shorten(dc, text, client.right - copy.margin, shown);
    const int top = r.top + (copy.rowHeight - xHeight) / 2;
    RECT area{copy.margin, top, client.right, top + copy.rowHeight};
    DrawText(dc, shown, -1, &area, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
    HDC cells = CreateCompatibleDC(dc);
    if (!cells) return;
    HGDIOBJ old = SelectObject(cells, copy.cells.picture);
    const int cell = int(item.itemID) == copy.marked ? copy.cells.width : 0;
    BitBlt(dc, copy.radioLeft, r.top + 1, copy.cells.width, copy.cells.height, cells, cell, copy.cells.height, SRCCOPY);
    SelectObject(cells, old);
    DeleteDC(cells);
  });
}

void create(HWND frame) {
  if (!createState(frame, sizeof(State))) return;
  State* s = stateOf(frame);
  s->cells = checkCells();
  s->marked = -1;
  s->drawRows = 1;
  s->list = createInnerList(frame, kListStyle, RLISTLISTBOXSUBPROC, &gListProc);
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

FTPCORE_API LRESULT RLISTLISTBOXSUBPROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND frame = GetParent(list);
  State* s = stateOf(frame);
  if (!s) return CallWindowProc(gListProc, list, message, wParam, lParam);
  const int left = s->radioLeft, right = s->radioRight, rowHeight = s->rowHeight;
  unlockState(frame);
  const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
  switch (message) {
    case WM_LBUTTONUP: {
      LRESULT r = CallWindowProc(gListProc, list, message, wParam, lParam);
      if (onCaretMark(list, x, y, left, right, rowHeight)) mark(frame, int(SendMessage(list, LB_GETCURSEL, 0, 0)));
      return r;
    }
    case WM_LBUTTONDBLCLK:
      if (x >= left && x <= right) return 0;
      break;
    case WM_CHAR:
      if (wParam == ' ') {
        const int caret = int(SendMessage(list, LB_GETCURSEL, 0, 0));
        if (caret >= 0) mark(frame, caret);
      }
      break;
  }
  return CallWindowProc(gListProc, list, message, wParam, lParam);
}

FTPCORE_API LRESULT RLISTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (lifetimeMessage(window, message, create, destroy)) return 0;
  State* s = stateOf(window);
  if (!s) return message < WM_USER && message != WM_ERASEBKGND ? DefWindowProc(window, message, wParam, lParam) : 0;
  const State copy = *s;
  unlockState(window);
  HWND list = copy.list;
  if (message >= kFirstListMessage && message <= kLastListMessage) return SendMessage(list, message, wParam, lParam);
  LRESULT handled = 0;
  if (frameMessage(window, list, copy.rowHeight, message, wParam, lParam, &handled)) return handled;
  switch (message) {
    case WM_MEASUREITEM: reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = UINT(copy.rowHeight); return 1;
    case WM_DRAWITEM: drawItem(window, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return 1;
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT: {
      LRESULT r = SendMessage(list, message, wParam, lParam);
      if (State* again = stateOf(window)) {
        computeMetrics(*again);
        unlockState(window);
      }
      return r;
    }
    case RLISTM_SETMARK: mark(window, short(LOWORD(lParam))); return 0;
    case RLISTM_GETMARK: return copy.marked;
    case RLISTM_SETREDRAW: return SendMessage(list, WM_SETREDRAW, wParam, 0);
    case RLISTM_DESELECTALL: return SendMessage(list, LB_SETSEL, FALSE, -1);
    case RLISTM_DRAWROWS:
      if (State* again = stateOf(window)) {
        again->drawRows = wParam;
        unlockState(window);
      }
      return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
