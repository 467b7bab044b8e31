// Drawing a directory item: indented by its level, the folder picture (open
// above the current directory, the current folder, closed below) drawn
// through its mask, the name after it, and a frame around an item that a
// dragged pointer is over.
#include <cstring>

#include "dirlist/dir_items.h"
#include "dirlist/dir_record.h"

namespace uikit {
namespace {

constexpr int kIndentPerLevel = 6;
constexpr int kBitmapOffset = 3;
constexpr int kTextOffset = 7;
constexpr int kFrameBeyond = 10;
constexpr int kHighlightPad = 2;

void blit(HDC dc, HBITMAP bitmap, int x, int y, DWORD rop) {
  if (!bitmap) return;
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, rop);
  SelectObject(memory, old);
  DeleteDC(memory);
}

SIZE bitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (bitmap) GetObject(bitmap, sizeof info, &info);
  return {info.bmWidth, info.bmHeight};
}

}  // namespace

HFONT dirFont(HWND window) {
  HFONT font = HFONT(SendMessage(GetParent(window), WM_GETFONT, 0, 0));
  return font ? font : HFONT(GetStockObject(SYSTEM_FONT));
}

int dirItemHeight(HWND window, const DirListRecord& r) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, dirFont(window));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return std::max<int>(tm.tmHeight + tm.tmExternalLeading, bitmapSize(r.bitmaps[kClosedMask]).cy);
}

void drawDirItem(const DirListRecord& r, const DRAWITEMSTRUCT& d) {
  int level = 0;
  std::string name;
  if (d.itemID == 0xFFFF || !dirItemAt(d.hwndItem, int(d.itemID), level, name)) return;
  const RECT& rc = d.rcItem;
  HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  FillRect(d.hDC, &rc, window);
  DeleteObject(window);

  int indent = rc.left + level * kIndentPerLevel;
  DirBitmap picture = level < r.current ? kOpenFolder : level == r.current ? kCurrentFolder : kClosedFolder;
  DirBitmap mask = picture == kClosedFolder ? kClosedMask : kOpenMask;
  SIZE size = bitmapSize(r.bitmaps[picture]);
  int y = rc.top + (rc.bottom - rc.top - size.cy) / 2;
  // A monochrome mask takes the text and background colours: black and
  // white whatever the last item was drawn in.
  SetTextColor(d.hDC, RGB(0, 0, 0));
  SetBkColor(d.hDC, RGB(255, 255, 255));
  blit(d.hDC, r.bitmaps[mask], indent + kBitmapOffset, y, SRCAND);
  blit(d.hDC, r.bitmaps[picture], indent + kBitmapOffset, y, SRCPAINT);

  TEXTMETRIC tm{};
  GetTextMetrics(d.hDC, &tm);
  SIZE text{};
  GetTextExtentPoint(d.hDC, name.c_str(), int(name.size()), &text);
  int textX = indent + size.cx + kTextOffset;
  bool selected = d.itemState & ODS_SELECTED;
  RECT band{textX - kHighlightPad, rc.top, std::min<int>(rc.right, textX + text.cx + kHighlightPad), rc.bottom};
  SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SetBkColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  ExtTextOut(d.hDC, textX, rc.top + (rc.bottom - rc.top - tm.tmHeight) / 2, ETO_CLIPPED | ETO_OPAQUE, &band,
             name.c_str(), UINT(name.size()), nullptr);
  if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &band);
  if (int(d.itemID) == r.hover) {
    RECT frame{indent, rc.top, indent + size.cx + text.cx + kFrameBeyond + kTextOffset, rc.bottom};
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(d.hDC, &frame, brush);
    DeleteObject(brush);
  }
}

}  // namespace uikit
