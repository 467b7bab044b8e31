// Column widths: minimum and maximum from the parent's font, current widths
// that grow with the items, gaps, and the total width that becomes the
// horizontal extent.
#include <algorithm>

#include "filelist/filelist_record.h"

namespace uikit::filelist {
namespace {

constexpr int kBorderPixels = 2;
// The gap before a column, in hundredths of an average character.
constexpr int kGapHundredths = 60;
constexpr int kRightAlignedGapHundredths = 83;
constexpr int kSpacingUnit = 100;

struct FontMetrics {
  int height;
  int averageWidth;
};

// The font the control measures with: the parent's, or the system font.
HFONT measuringFont(const FileList& record) { return record.font ? record.font : HFONT(GetStockObject(SYSTEM_FONT)); }

FontMetrics metricsOf(HWND control, const FileList& record) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, measuringFont(record));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {tm.tmHeight, tm.tmAveCharWidth};
}

int gapOf(const Column& column, int averageWidth) {
  int hundredths = column.alignment == Align::Right ? kRightAlignedGapHundredths : kGapHundredths;
  int gap = averageWidth * hundredths;
  if (column.spacing != 0) gap *= column.spacing / kSpacingUnit;
  return gap / kSpacingUnit;
}

void applyExtent(FileList& record) {
  if ((record.style & FILELIST_HSCROLL) && record.inner)
    SendMessage(record.inner, LB_SETHORIZONTALEXTENT, WPARAM(record.totalWidth), 0);
}

bool validColumn(WPARAM column) { return column < FILELIST_COLUMNS; }

void repaint(const FileList& record) {
  if (record.inner) InvalidateRect(record.inner, nullptr, TRUE);
}

}  // namespace

void computeTotal(HWND, FileList& record) {
  int total = kBorderPixels;
  bool first = true;
  for (const Column& column : record.columns) {
    if (!column.visible) continue;
    total += std::min(column.maximumWidth, column.currentWidth);
    if (!first) total += column.gap;
    first = false;
  }
  record.totalWidth = total;
  applyExtent(record);
}

void computeWidths(HWND control, FileList& record) {
  FontMetrics metrics = metricsOf(control, record);
  record.itemHeight = metrics.height;
  record.averageWidth = metrics.averageWidth;
  for (Column& column : record.columns) {
    column.minimumWidth = metrics.averageWidth * column.minimumCharacters;
    column.maximumWidth = metrics.averageWidth * column.maximumCharacters;
    column.gap = gapOf(column, metrics.averageWidth);
  }
  computeTotal(control, record);
}

void widenFor(HWND control, FileList& record, const ItemView& item) {
  if (!item.header) return;
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, measuringFont(record));
  bool grew = false;
  for (int i = 0; i < stringsKept(record); ++i) {
    std::string_view text = item.string(i);
    if (text.empty()) continue;
    int width = LOWORD(GetTextExtent(dc, text.data(), int(text.size())));
    if (width > record.columns[i].currentWidth) {
      record.columns[i].currentWidth = width;
      grew = true;
    }
  }
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  if (grew) computeTotal(control, record);
}

void resetWidths(HWND control, FileList& record) {
  for (Column& column : record.columns) column.currentWidth = column.minimumWidth;
  computeTotal(control, record);
}

LRESULT columnMessage(HWND control, UINT message, WPARAM column, LPARAM lParam) {
  FileList* record = recordOf(control);
  if (!record || !validColumn(column)) return 0;
  Column& c = record->columns[column];
  switch (message) {
    case FILELIST_COLUMNALIGN:
      c.alignment = Align(std::min<BYTE>(LOBYTE(lParam), BYTE(Align::Right)));
      repaint(*record);
      return 0;
    case FILELIST_COLUMNVISIBLE: {
      WORD visible = lParam ? 1 : 0;
      if (visible == c.visible) return 0;
      c.visible = visible;
      computeWidths(control, *record);
      repaint(*record);
      return 0;
    }
    case FILELIST_COLUMNWIDTH:
      c.minimumCharacters = LOBYTE(LOWORD(lParam));
      c.maximumCharacters = LOBYTE(HIWORD(lParam));
      computeWidths(control, *record);
      repaint(*record);
      return 0;
    case FILELIST_COLUMNSPACING: c.spacing = WORD(lParam); return 0;
    default: return 0;
  }
}

}  // namespace uikit::filelist
