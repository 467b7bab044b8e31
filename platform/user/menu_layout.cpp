// Measuring menus: the titles of a menu bar, the rows of a pop-up (a check
// column, the label, the accelerator text after a tab right-aligned in a
// column of its own, and the submenu arrow), and where a pop-up opens.
#include <algorithm>
#include <cctype>

#include "user/menu_internal.h"
#include "user/user_internal.h"

namespace platform::user {
namespace {

// A label as drawn: '&' markers gone, "&&" one ampersand.
std::string shownText(const std::string& label) {
  std::string shown;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size()) ++i;
    shown += label[i];
  }
  return shown;
}

int textWidth(HDC dc, const std::string& text) {
  SIZE size{0, 0};
  std::string shown = shownText(text);
  GetTextExtentPoint(dc, shown.c_str(), int(shown.size()), &size);
  return size.cx;
}

int lineHeight(HDC dc) {
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  return metrics.tmHeight;
}

// The label and the accelerator text of an item.
std::pair<std::string, std::string> splitAtTab(const std::string& text) {
  size_t tab = text.find('\t');
  if (tab == std::string::npos) return {text, {}};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

struct ScreenDC {
  ScreenDC() : dc(GetDC(0)), old(SelectObject(dc, menuFont())) {}
  ~ScreenDC() {
    SelectObject(dc, old);
    ReleaseDC(0, dc);
  }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  HDC dc;
  HGDIOBJ old;
};

}  // namespace

char mnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
    ++i;
  }
  return 0;
}

HFONT menuFont() { return HFONT(GetStockObject(SYSTEM_FONT)); }

std::vector<RECT> barTitleRects(HMENU bar, const RECT& barRect) {
  std::vector<RECT> titles;
  Menu* record = findMenu(bar);
  if (!record) return titles;
  ScreenDC screen;
  int x = barRect.left;
  for (const MenuItem& item : record->items) {
    int width = textWidth(screen.dc, splitAtTab(item.text).first) + kBarTitleMargin;
    titles.push_back({x, barRect.top, x + width, barRect.bottom});
    x += width;
  }
  return titles;
}

std::pair<std::string, std::string> menuItemTexts(const MenuItem& item) { return splitAtTab(item.text); }

PopupLayout popupLayout(HMENU menu) {
  PopupLayout layout;
  Menu* record = findMenu(menu);
  if (!record) return layout;
  ScreenDC screen;
  int rowHeight = lineHeight(screen.dc) + 2 * kItemPadding;
  int labels = 0, accelerators = 0;
  for (const MenuItem& item : record->items) {
    auto [label, accelerator] = splitAtTab(item.text);
    labels = std::max(labels, textWidth(screen.dc, label));
    if (!accelerator.empty()) accelerators = std::max(accelerators, textWidth(screen.dc, accelerator));
  }
  int inner = kCheckColumn + labels + (accelerators ? kAcceleratorGap + accelerators : 0) + kArrowColumn;
  int y = kPopupBorder;
  for (const MenuItem& item : record->items) {
    int height = isSeparator(item) ? kSeparatorHeight : rowHeight;
    layout.items.push_back({kPopupBorder, y, kPopupBorder + inner, y + height});
    y += height;
  }
  if (record->items.empty()) y += rowHeight / 2;  // an empty pop-up still shows as a strip
  layout.acceleratorRight = kPopupBorder + inner - kArrowColumn;
  layout.width = inner + 2 * kPopupBorder + kPopupShadow;
  layout.height = y + kPopupBorder + kPopupShadow;
  return layout;
}

int popupItemAt(const PopupLayout& layout, POINT inWindow) {
  for (size_t i = 0; i < layout.items.size(); ++i) {
    const RECT& r = layout.items[i];
    if (inWindow.x >= r.left && inWindow.x < r.right && inWindow.y >= r.top && inWindow.y < r.bottom) return int(i);
  }
  return -1;
}

RECT barScreenRect(HWND owner) {
  NonClientParts parts = nonClientParts(owner);
  if (gdi::emptyRect(parts.menuBar)) return RECT{};
  RECT window = windowScreenRect(owner);
  return gdi::offsetRect(parts.menuBar, window.left, window.top);
}

POINT keepOnScreen(POINT origin, const PopupLayout& layout) {
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  origin.x = std::max(0, std::min(origin.x, width - layout.width));
  origin.y = std::max(0, std::min(origin.y, height - layout.height));
  return origin;
}

POINT dropDownOrigin(HWND owner, int title, const PopupLayout& layout) {
  RECT bar = barScreenRect(owner);
  std::vector<RECT> titles = barTitleRects(GetMenu(owner), bar);
  if (title < 0 || size_t(title) >= titles.size()) return keepOnScreen({bar.left, bar.bottom}, layout);
  // Below the line under the bar; above the title when the screen ends.
  POINT origin{titles[size_t(title)].left, bar.bottom + 1};
  if (origin.y + layout.height > GetSystemMetrics(SM_CYSCREEN) && bar.top - layout.height >= 0)
    origin.y = bar.top - layout.height;
  return keepOnScreen(origin, layout);
}

POINT submenuOrigin(const RECT& parentScreen, const RECT& itemInParent, const PopupLayout& layout) {
  int right = parentScreen.right - kPopupShadow - kPopupBorder;
  POINT origin{right, parentScreen.top + itemInParent.top - kPopupBorder};
  if (origin.x + layout.width > GetSystemMetrics(SM_CXSCREEN))
    origin.x = std::max(0, int(parentScreen.left) - layout.width + kPopupShadow + kPopupBorder);
  return keepOnScreen(origin, layout);
}

}  // namespace platform::user
