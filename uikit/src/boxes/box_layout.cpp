#include "boxes/box_layout.h"

#include <algorithm>
#include <cstring>

namespace uikit {
namespace {

constexpr int kIconSize = 32;

SIZE wrappedSize(HDC dc, const char* text, int width) {
  RECT r{0, 0, width, 0};
  DrawText(dc, text, -1, &r, kBoxTextFormat | DT_CALCRECT);
  return {r.right - r.left, r.bottom - r.top};
}

int widestLine(HDC dc, const char* text) {
  int widest = 0;
  for (const char* line = text;;) {
    const char* end = std::strchr(line, '\n');
    int length = end ? int(end - line) : int(std::strlen(line));
    RECT r{0, 0, 0, 0};
    if (length > 0) DrawText(dc, line, length, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX | DT_CALCRECT);
    widest = std::max(widest, int(r.right - r.left));
    if (!end) return widest;
    line = end + 1;
  }
}

// A one-line message too wide for the limit becomes `lines` lines of equal
// width: the narrowest wrapping width that needs no more than that many. Word
// breaks may push it a little past the limit; the whole line always fits.
int equalLinesWidth(HDC dc, const char* text, int width, int limit, int lineHeight) {
  int lines = (width + limit - 1) / limit;
  for (int wrap = width / lines; wrap < width; ++wrap)
    if (wrappedSize(dc, text, wrap).cy <= lines * lineHeight) return wrap;
  return width;
}

}  // namespace

BoxLayout layoutBox(HDC dc, const BoxLayoutInput& in) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int w = std::max(1, tm.tmAveCharWidth), h = std::max(1, tm.tmHeight);
  const int margin = in.margin, gap = 2 * w, buttonHeight = h * 15 / 8;
  int buttonWidth = w * 45 / 4;
  for (const std::string& caption : in.captions) {
    RECT r{0, 0, 0, 0};
    DrawText(dc, caption.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
    buttonWidth = std::max(buttonWidth, int(r.right - r.left) + w + w);
  }
  const int count = int(in.captions.size());
  const int row = count * buttonWidth + std::max(0, count - 1) * gap;
  const int threeRow = 3 * buttonWidth + 2 * gap;
  const int iconSpace = in.icon ? kIconSize + margin : 0;

  const int limit = std::max(row, in.screenWidth * 3 / 4 - iconSpace - 2 * margin);
  int textWidth = widestLine(dc, in.text);
  if (textWidth > limit)
    textWidth = std::strchr(in.text, '\n') ? limit : equalLinesWidth(dc, in.text, textWidth, limit, h);
  textWidth = std::max(textWidth, std::max(row, threeRow) - iconSpace);
  const int textHeight = wrappedSize(dc, in.text, textWidth).cy;

  BoxLayout out;
  const int left = margin + iconSpace;
  const int contentHeight = in.icon ? std::max(textHeight, kIconSize) : textHeight;
  const int textTop = h + (contentHeight - textHeight) / 2;
  out.text = {left, textTop, left + textWidth, textTop + textHeight};
  out.icon = {margin, h + (contentHeight - kIconSize) / 2};
  int contentWidth = textWidth;
  int bottom = h + contentHeight;
  if (in.input) {
    int inputWidth = std::max(textWidth, 20 * w);
    int top = bottom + h / 4;
    out.input = {left, top, left + inputWidth, top + 3 * h / 2};
    contentWidth = inputWidth;
    bottom = out.input.bottom;
  }
  out.width = std::max({row, in.captionWidth + 3 * in.captionHeight, contentWidth + iconSpace + 2 * margin});
  const int buttonsTop = bottom + h / 4;
  out.height = buttonsTop + buttonHeight + 3 * h / 4;
  for (int i = 0, x = (out.width - row) / 2; i < count; ++i, x += buttonWidth + gap)
    out.buttons.push_back({x, buttonsTop, x + buttonWidth, buttonsTop + buttonHeight});
  return out;
}

}  // namespace uikit
