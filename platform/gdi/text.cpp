// Text output and measurement: TextOut, ExtTextOut, DrawText and extents.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/gdi_internal.h"

namespace platform::gdi {
namespace {

int countOf(LPCSTR text, int count) { return !text ? 0 : count < 0 ? int(std::strlen(text)) : count; }

// Draws glyphs with their baseline at y + ascent; returns the width drawn.
int drawGlyphs(DeviceContext& dc, int x, int y, const char* text, int count, const int* dx) {
  const FontFace* font = fontOfDC(dc);
  if (!font) return 0;
  uint32_t pixel = toPixel(dc.state.text);
  int pen = x;
  for (int i = 0; i < count; ++i) {
    const Glyph& g = font->glyph(static_cast<unsigned char>(text[i]));
    int gx = pen + g.left, gy = y + font->ascent - g.top;
    for (int row = 0; row < g.rows; ++row)
      for (int col = 0; col < g.width; ++col)
        if (g.coverage[size_t(row) * size_t(g.width) + size_t(col)]) plot(dc, gx + col, gy + row, pixel);
    pen += dx ? dx[i] : g.advance;
  }
  if (font->underline)
    for (int px = x; px < pen; ++px) plot(dc, px, y + font->ascent + 1, pixel);
  return pen - x;
}

struct Line {
  std::string text;    // prefix markers already removed
  int underline = -1;  // index of the mnemonic character
};

// Strips '&' markers: "&&" is one ampersand, "&x" underlines x.
Line stripPrefix(const std::string& raw, bool prefix) {
  Line line;
  if (!prefix) {
    line.text = raw;
    return line;
  }
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '&' && i + 1 < raw.size()) {
      ++i;
      if (raw[i] != '&' && line.underline < 0) line.underline = int(line.text.size());
    }
    line.text += raw[i];
  }
  return line;
}

std::string expandTabs(const std::string& text, const FontFace& font, bool expand) {
  if (!expand) return text;
  std::string out;
  for (char c : text) {
    if (c != '\t') {
      out += c;
      continue;
    }
    int width = font.textWidth(out.data(), int(out.size()));
    int stop = std::max(1, 8 * font.aveCharWidth);
    int target = (width / stop + 1) * stop;
    for (int guard = 0; guard < 256 && font.textWidth(out.data(), int(out.size())) < target; ++guard) out += ' ';
  }
  return out;
}

// Breaks a paragraph into lines that fit `width`, at spaces where it can.
void wrapParagraph(const std::string& paragraph, const FontFace& font, int width, std::vector<std::string>* lines) {
  if (paragraph.empty()) {
    lines->push_back("");
    return;
  }
  size_t start = 0;
  while (start < paragraph.size()) {
    size_t end = start, lastBreak = std::string::npos;
    while (end < paragraph.size()) {
      if (paragraph[end] == ' ') lastBreak = end;
      if (font.textWidth(paragraph.data() + start, int(end - start + 1)) > width && end > start) break;
      ++end;
    }
    if (end < paragraph.size() && lastBreak != std::string::npos && lastBreak > start) end = lastBreak;
    lines->push_back(paragraph.substr(start, end - start));
    start = end;
    while (start < paragraph.size() && paragraph[start] == ' ') ++start;
  }
}

}  // namespace

void drawTextLine(DeviceContext& dc, int x, int y, const char* text, int count, bool prefix) {
  Line line = stripPrefix(std::string(text, size_t(count)), prefix);
  drawGlyphs(dc, x, y, line.text.data(), int(line.text.size()), nullptr);
  const FontFace* font = fontOfDC(dc);
  if (line.underline >= 0 && font) {
    int from = x + font->textWidth(line.text.data(), line.underline);
    int to = from + font->glyph(static_cast<unsigned char>(line.text[size_t(line.underline)])).advance;
    for (int px = from; px < to - 1; ++px) plot(dc, px, y + font->ascent + 1, toPixel(dc.state.text));
  }
}

}  // namespace platform::gdi

using namespace platform::gdi;

PLATFORM_API BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                             const int* dx) {
  DeviceContext* record = findDC(dc);
  if (!record) return FALSE;
  const FontFace* font = fontOfDC(*record);
  int n = text ? int(count) : 0;
  Region saved = record->state.clip;
  if (rect && (options & ETO_OPAQUE)) fillSolid(*record, *rect, toPixel(record->state.background));
  if (rect && (options & ETO_CLIPPED)) {
    POINT o = drawOrigin(*record);
    record->state.clip.intersect(offsetRect(*rect, o.x, o.y));
  }
  if (record->state.bkMode == OPAQUE && font && n > 0) {
    int width = 0;
    for (int i = 0; i < n; ++i) width += dx ? dx[i] : font->glyph(static_cast<unsigned char>(text[i])).advance;
    fillSolid(*record, {x, y, x + width, y + font->height()}, toPixel(record->state.background));
  }
  drawGlyphs(*record, x, y, text, n, dx);
  record->state.clip = saved;
  return TRUE;
}

PLATFORM_API BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
  return ExtTextOut(dc, x, y, 0, nullptr, text, UINT(std::max(0, countOf(text, count))), nullptr);
}

PLATFORM_API BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size) {
  DeviceContext* record = findDC(dc);
  if (!record || !size) return FALSE;
  const FontFace* font = fontOfDC(*record);
  int n = countOf(text, count);
  size->cx = font ? font->textWidth(text, n) : 0;
  size->cy = font ? font->height() : 0;
  return TRUE;
}

PLATFORM_API DWORD GetTextExtent(HDC dc, LPCSTR text, int count) {
  SIZE size{0, 0};
  GetTextExtentPoint(dc, text, count, &size);
  return DWORD(MAKELONG(size.cx, size.cy));
}

PLATFORM_API BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
  DeviceContext* record = findDC(dc);
  if (!record || !metrics) return FALSE;
  const FontFace* font = fontOfDC(*record);
  if (!font) return FALSE;
  *metrics = TEXTMETRIC{};
  metrics->tmHeight = font->height();
  metrics->tmAscent = font->ascent;
  metrics->tmDescent = font->descent;
  metrics->tmInternalLeading = font->internalLeading;
  metrics->tmExternalLeading = font->externalLeading;
  metrics->tmAveCharWidth = font->aveCharWidth;
  metrics->tmMaxCharWidth = font->maxCharWidth;
  metrics->tmWeight = font->weight;
  metrics->tmUnderlined = font->underline;
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFF;
  metrics->tmDefaultChar = 0x80;
  metrics->tmBreakChar = 0x20;
  metrics->tmPitchAndFamily = BYTE((font->fixedPitch ? FF_MODERN : (FF_SWISS | TMPF_FIXED_PITCH)));
  metrics->tmCharSet = font->charSet;
  metrics->tmDigitizedAspectX = metrics->tmDigitizedAspectY = 96;
  return TRUE;
}

PLATFORM_API int GetTextFace(HDC dc, int capacity, LPSTR face) {
  DeviceContext* record = findDC(dc);
  const FontFace* font = record ? fontOfDC(*record) : nullptr;
  if (!font || !face || capacity <= 0) return 0;
  int length = int(std::min(font->faceName.size(), size_t(capacity - 1)));
  std::memcpy(face, font->faceName.data(), size_t(length));
  face[length] = '\0';
  return length;
}

PLATFORM_API LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int count, int tabCount, const int* tabStops,
                                int tabOrigin) {
  DeviceContext* record = findDC(dc);
  if (!record) return 0;
  const FontFace* font = fontOfDC(*record);
  if (!font) return 0;
  int n = countOf(text, count);
  int pen = x, tab = 0, start = 0;
  int defaultStop = 8 * font->aveCharWidth;
  for (int i = 0; i <= n; ++i) {
    if (i < n && text[i] != '\t') continue;
    TextOut(dc, pen, y, text + start, i - start);
    pen += font->textWidth(text + start, i - start);
    if (i < n) {
      int next = 0;
      while (tab < tabCount && tabStops && tabOrigin + tabStops[tab] <= pen) ++tab;
      if (tab < tabCount && tabStops) next = tabOrigin + tabStops[tab];
      else next = tabOrigin + ((pen - tabOrigin) / std::max(1, defaultStop) + 1) * defaultStop;
      pen = next;
    }
    start = i + 1;
  }
  return MAKELONG(pen - x, font->height());
}

PLATFORM_API int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  DeviceContext* record = findDC(dc);
  if (!record || !rect) return 0;
  const FontFace* font = fontOfDC(*record);
  if (!font) return 0;
  std::string all(text ? text : "", size_t(std::max(0, countOf(text, count))));
  bool prefix = !(format & DT_NOPREFIX);
  int lineHeight = font->height() + ((format & DT_EXTERNALLEADING) ? font->externalLeading : 0);
  std::vector<std::string> lines;
  if (format & DT_SINGLELINE) {
    std::string single;
    for (char c : all) single += (c == '\r' || c == '\n') ? ' ' : c;
    lines.push_back(expandTabs(single, *font, format & DT_EXPANDTABS));
  } else {
    size_t start = 0;
    while (start <= all.size()) {
      size_t end = all.find('\n', start);
      std::string paragraph = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
      paragraph = expandTabs(paragraph, *font, format & DT_EXPANDTABS);
      if (format & DT_WORDBREAK) wrapParagraph(paragraph, *font, rect->right - rect->left, &lines);
      else lines.push_back(paragraph);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  int widest = 0;
  for (const std::string& l : lines) {
    Line stripped = stripPrefix(l, prefix);
    widest = std::max(widest, font->textWidth(stripped.text.data(), int(stripped.text.size())));
  }
  int total = lineHeight * int(lines.size());
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - lineHeight;
  }
  Region saved = record->state.clip;
  if (!(format & DT_NOCLIP)) {
    POINT o = drawOrigin(*record);
    record->state.clip.intersect(offsetRect(*rect, o.x, o.y));
  }
  for (const std::string& l : lines) {
    Line stripped = stripPrefix(l, prefix);
    int width = font->textWidth(stripped.text.data(), int(stripped.text.size()));
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - width) / 2;
    else if (format & DT_RIGHT) x = rect->right - width;
    if (record->state.bkMode == OPAQUE)
      fillSolid(*record, {x, y, x + width, y + font->height()}, toPixel(record->state.background));
    drawTextLine(*record, x, y, l.data(), int(l.size()), prefix);
    y += lineHeight;
  }
  record->state.clip = saved;
  return total;
}
