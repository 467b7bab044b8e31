// The frame, drawing and ordering helpers the three status lists share.
#include "server/status_lists.h"

#include <algorithm>
#include <cstring>

#include <platform/kernel.h>
#include <uikit.h>

#include <ftpcore_strings.h>

namespace ftpcore::statuslists {

namespace {
const char kEllipsis[] = "...";
// OK alone, the stop icon, no Help button.
constexpr DWORD kOutOfMemoryStyle = QMB_OK | QMB_ICONSTOP | QMB_NOHELP;
constexpr int kEllipsisLength = 3;
}  // namespace

HLOCAL createState(HWND frame, UINT bytes) {
  HLOCAL handle = LocalAlloc(LHND, bytes);
  if (!handle) {
    _QMESSAGEBOXF(0, PlatformModuleInstance(), kOutOfMemoryStyle, 0, 0, kStrStatusListOutOfMemory);
    return 0;
  }
  SetWindowWord(frame, 0, WORD(handle));
  return handle;
}

void destroyState(HWND frame) {
  if (HLOCAL handle = HLOCAL(GetWindowWord(frame, 0))) LocalFree(handle);
  SetWindowWord(frame, 0, 0);
}

HWND createInnerList(HWND frame, DWORD style, WNDPROC subclass, WNDPROC* original) {
  HWND list = CreateWindow("listbox", "", style, 0, 0, 0, 0, frame, HMENU(kListId), PlatformModuleInstance(), nullptr);
  if (!list) return 0;
  // Every list box runs the same class procedure, so one saved pointer
  // serves every control of a kind.
  WNDPROC previous = SetWindowProc(list, subclass);
  if (!*original) *original = previous;
  SendMessage(list, WM_SETFONT, WPARAM(parentFont(frame)), 0);
  return list;
}

HFONT parentFont(HWND frame) { return HFONT(SendMessage(GetParent(frame), WM_GETFONT, 0, 0)); }

FontMetrics fontMetrics(HWND list) {
  HDC dc = GetDC(list);
  HFONT font = HFONT(SendMessage(list, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : 0;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SIZE x{};
  GetTextExtentPoint(dc, "X", 1, &x);
  if (old) SelectObject(dc, old);
  ReleaseDC(list, dc);
  return {tm.tmHeight, std::max(1, tm.tmAveCharWidth), x.cy};
}

int textWidth(HWND list, const char* text, int length) {
  HDC dc = GetDC(list);
  HFONT font = HFONT(SendMessage(list, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : 0;
  SIZE size{};
  GetTextExtentPoint(dc, text, length, &size);
  if (old) SelectObject(dc, old);
  ReleaseDC(list, dc);
  return size.cx;
}

CheckCells checkCells() {
  HBITMAP picture = LoadBitmap(0, MAKEINTRESOURCE(OBM_CHECKBOXES));
  BITMAP info{};
  if (picture) GetObject(picture, sizeof info, &info);
  return {picture, info.bmWidth / kCheckColumns, info.bmHeight / kCheckRows};
}

void shorten(HDC dc, const char* text, int width, char* out) {
  const int length = int(strnlen(text, kTextMax));
  std::memcpy(out, text, size_t(length));
  out[length] = 0;
  SIZE size{};
  GetTextExtentPoint(dc, out, length, &size);
  if (size.cx <= width) return;
  // Each step keeps one character less of the full text before the dots.
  for (int keep = std::min(length - 1, kTextMax - kEllipsisLength); keep >= 0; --keep) {
    std::memcpy(out, text, size_t(keep));
    std::memcpy(out + keep, kEllipsis, kEllipsisLength + 1);
    GetTextExtentPoint(dc, out, keep + kEllipsisLength, &size);
    if (size.cx <= width) return;
  }
}

bool drawsRow(UINT action) { return action & (ODA_DRAWENTIRE | ODA_SELECT); }

void drawRow(const DRAWITEMSTRUCT& item, HFONT font, const std::function<void(HDC, const RECT&, bool)>& paint) {
  if (item.itemID == 0xFFFF) {
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
    return;
  }
  if (drawsRow(item.itemAction) || (item.itemAction & ODA_FOCUS)) {
    const RECT& r = item.rcItem;
    HDC memory = CreateCompatibleDC(item.hDC);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(item.hDC, r.right, r.bottom) : 0;
    HDC target = bitmap ? memory : item.hDC;
    HGDIOBJ oldBitmap = bitmap ? SelectObject(memory, bitmap) : 0;
    HGDIOBJ oldFont = font ? SelectObject(target, font) : 0;
    const bool selected = item.itemState & ODS_SELECTED;
    HBRUSH background = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    FillRect(target, &r, background);
    DeleteObject(background);
    SetTextColor(target, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkMode(target, TRANSPARENT);
    paint(target, r, selected);
    if (bitmap) BitBlt(item.hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
    if (oldFont) SelectObject(target, oldFont);
    if (oldBitmap) SelectObject(memory, oldBitmap);
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
  }
  if ((item.itemAction & ODA_FOCUS) && (item.itemState & ODS_FOCUS)) DrawFocusRect(item.hDC, &item.rcItem);
}

int sortedPosition(int count, const std::function<int(int)>& less) {
  int low = 0, high = count;
  while (low < high) {
    const int middle = (low + high + 1) / 2;
    const int answer = less(middle - 1);
    if (answer < 0) return -1;
    if (answer) high = middle - 1;
    else low = middle;
  }
  return high;
}

void sizeToRows(HWND frame, HWND list, int width, int height, int rowHeight) {
  int listHeight = height;
  if (rowHeight > 0 && height > 2) {
    const int whole = ((height - 2) / rowHeight) * rowHeight + 2;
    if (whole < height) listHeight = whole;
  }
  MoveWindow(list, 0, 0, width, listHeight, TRUE);
  if (listHeight != height) {
    RECT outer, client;
    GetWindowRect(frame, &outer);
    GetClientRect(frame, &client);
    const int extraHeight = (outer.bottom - outer.top) - client.bottom;
    SetWindowPos(frame, 0, 0, 0, outer.right - outer.left, listHeight + extraHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void notifyParent(HWND frame, WORD code) {
  SendMessage(GetParent(frame), WM_COMMAND, WPARAM(GetDlgCtrlID(frame)), MAKELPARAM(frame, code));
}

LRESULT forwardCommand(HWND frame, HWND list, WPARAM wParam, LPARAM lParam) {
  if (list && HWND(LOWORD(lParam)) == list) {
    notifyParent(frame, HIWORD(lParam));
    return 0;
  }
  return SendMessage(GetParent(frame), WM_COMMAND, wParam, lParam);
}

bool lifetimeMessage(HWND frame, UINT message, void (*create)(HWND), void (*destroy)(HWND)) {
  if (message == WM_CREATE) create(frame);
  else if (message == WM_DESTROY) destroy(frame);
  else return false;
  return true;
}

bool frameMessage(HWND frame, HWND list, int rowHeight, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND: *result = forwardCommand(frame, list, wParam, lParam); return true;
    case WM_SIZE:
      sizeToRows(frame, list, LOWORD(lParam), HIWORD(lParam), rowHeight);
      *result = 0;
      return true;
    case WM_SETREDRAW: *result = SendMessage(list, message, wParam, lParam); return true;
    case WM_SETFOCUS:
      SetFocus(list);
      *result = 0;
      return true;
    case WM_ACTIVATE:
      if (wParam) SetFocus(list);
      *result = 0;
      return true;
  }
  return false;
}

bool onCaretMark(HWND list, int x, int y, int left, int right, int rowHeight) {
  if (x < left || x > right || rowHeight <= 0) return false;
  const int caret = int(SendMessage(list, LB_GETCURSEL, 0, 0));
  if (caret < 0) return false;
  const int top = int(SendMessage(list, LB_GETTOPINDEX, 0, 0));
  const int rowTop = (caret - top) * rowHeight;
  return y >= rowTop && y < rowTop + rowHeight;
}

}  // namespace ftpcore::statuslists
