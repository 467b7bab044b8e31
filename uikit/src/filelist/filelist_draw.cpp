// Drawing one row: the columns side by side in a detailed list, the name
// alone otherwise, with the name shortened by "..." when it does not fit.
#include <algorithm>

#include "filelist/filelist_record.h"

namespace uikit::filelist {
namespace {

constexpr int kLeftMargin = 2;

UINT alignmentFlags(Align alignment) {
  switch (alignment) {
    case Align::Centre: return DT_CENTER;
    case Align::Right: return DT_RIGHT;
    default: return DT_LEFT;
  }
}

int shownWidth(const Column& column) { return std::min(column.maximumWidth, column.currentWidth); }

// Room the first visible column may take beyond its width: what the client
// area has to spare after every column and a vertical scroll bar.
int spareRoom(const FileList& record, const RECT& client) {
  return client.right - record.totalWidth - GetSystemMetrics(SM_CXVSCROLL) - kLeftMargin;
}

void drawDetailed(HDC dc, const FileList& record, const ItemView& item, const RECT& row, const RECT& client) {
  int x = row.left + kLeftMargin;
  bool first = true;
  int oldMode = SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < FILELIST_COLUMNS; ++i) {
    const Column& column = record.columns[i];
    if (!column.visible) continue;
    int width = shownWidth(column);
    if (first) {
      int spare = spareRoom(record, client);
      if (spare > 0) width = std::max(width, std::min(column.currentWidth, width + spare));
    } else {
      x += column.gap;
    }
    first = false;
    std::string text(item.string(i));
    if (i == 0) text = shortenToFit(dc, text, width);
    RECT cell{x, row.top, x + width, row.bottom};
    DrawText(dc, text.c_str(), int(text.size()), &cell,
             DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | alignmentFlags(column.alignment));
    x += width;
  }
  SetBkMode(dc, oldMode);
}

void drawNameOnly(HDC dc, const ItemView& item, const RECT& row) {
  std::string_view name = item.name();
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int y = row.top + (row.bottom - row.top - tm.tmHeight) / 2;
  ExtTextOut(dc, row.left + kLeftMargin, y, ETO_CLIPPED | ETO_OPAQUE, &row, name.data(), UINT(name.size()), nullptr);
}

}  // namespace

void drawItem(HWND, FileList& record, const DRAWITEMSTRUCT& draw) {
  if (draw.itemID == 0xFFFF) {
    if (draw.itemState & ODS_FOCUS) DrawFocusRect(draw.hDC, &draw.rcItem);
    return;
  }
  ItemView item = viewItem(HLOCAL(draw.itemData));
  HDC dc = draw.hDC;
  bool selected = draw.itemState & ODS_SELECTED;
  COLORREF oldText = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  COLORREF oldBack = SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  HBRUSH fill = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  FillRect(dc, &draw.rcItem, fill);
  DeleteObject(fill);
  if (item.header) {
    if (record.style & FILELIST_DETAILED) {
      RECT client;
      GetClientRect(draw.hwndItem, &client);
      drawDetailed(dc, record, item, draw.rcItem, client);
    } else {
      drawNameOnly(dc, item, draw.rcItem);
    }
  }
  if (draw.itemState & ODS_FOCUS) {
    DrawFocusRect(dc, &draw.rcItem);
    record.anchor = int(draw.itemID);
  }
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}

}  // namespace uikit::filelist
