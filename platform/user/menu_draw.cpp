// Drawing menus in the platform's look: a bar of titles, the highlighted
// one inverted; pop-ups with a black frame and a grey shadow, a check
// column, labels with their underlined mnemonic, accelerator texts
// right-aligned, grey labels for grayed items, thin lines for separators and
// an arrow for each submenu. Open pop-ups are windows of their own class.
#include <cstring>

#include "user/look.h"
#include "user/menu_internal.h"
#include "user/user_internal.h"

namespace platform::user {

const char kMenuPopupClass[] = "menupopup";

namespace {

constexpr int kMenuWord = 0;       // window word: the menu shown
constexpr int kHighlightWord = 2;  // window word: the highlighted row, 0xFFFF none
constexpr WORD kNoHighlight = 0xFFFF;
constexpr int kPopupExtraBytes = 4;
constexpr LRESULT kNoActivate = 3;  // WM_MOUSEACTIVATE: leave the active window alone

void drawCheckMark(HDC dc, const RECT& column, int colorIndex) {
  // A tick of two strokes, two pixels thick, centred in the column.
  int x = (column.left + column.right) / 2 - 4, y = (column.top + column.bottom) / 2 - 3;
  for (int i = 0; i < 3; ++i) fillColor(dc, {x + i, y + 3 + i, x + i + 1, y + 5 + i}, colorIndex);
  for (int i = 0; i < 5; ++i) fillColor(dc, {x + 3 + i, y + 4 - i, x + 4 + i, y + 6 - i}, colorIndex);
}

void drawItemBitmap(HDC dc, const RECT& column, HBITMAP bitmap) {
  BITMAP info{};
  if (!GetObject(bitmap, sizeof info, &info)) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  int width = std::min<int>(info.bmWidth, column.right - column.left);
  int height = std::min<int>(info.bmHeight, column.bottom - column.top);
  BitBlt(dc, (column.left + column.right - width) / 2, (column.top + column.bottom - height) / 2, width, height, memory,
         0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void drawSubmenuArrow(HDC dc, const RECT& item, int colorIndex) {
  int x = item.right - kArrowColumn / 2 - 2, y = (item.top + item.bottom) / 2;
  for (int i = 0; i < 4; ++i) fillColor(dc, {x + i, y - 3 + i, x + i + 1, y + 4 - i}, colorIndex);
}

void drawSeparator(HDC dc, const RECT& item) {
  int y = (item.top + item.bottom) / 2;
  fillColor(dc, {item.left + 1, y, item.right - 1, y + 1}, COLOR_BTNSHADOW);
}

void drawItem(HDC dc, const MenuItem& item, const RECT& box, int acceleratorRight, bool highlighted) {
  if (isSeparator(item)) {
    drawSeparator(dc, box);
    return;
  }
  int text = isInactive(item) ? COLOR_GRAYTEXT : highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  if (highlighted) fillColor(dc, box, COLOR_HIGHLIGHT);
  RECT check{box.left, box.top, box.left + kCheckColumn, box.bottom};
  HBITMAP mark = (item.flags & MF_CHECKED) ? item.checked : item.unchecked;
  if (mark) {
    // A monochrome mark is drawn in the item's colours, as the tick is.
    SetTextColor(dc, GetSysColor(text));
    SetBkColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHT : COLOR_MENU));
    drawItemBitmap(dc, check, mark);
  } else if (item.flags & MF_CHECKED) drawCheckMark(dc, check, text);
  auto [label, accelerator] = menuItemTexts(item);
  SetTextColor(dc, GetSysColor(text));
  RECT labelBox{check.right, box.top, acceleratorRight, box.bottom};
  DrawText(dc, label.c_str(), int(label.size()), &labelBox, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (!accelerator.empty()) {
    DrawText(dc, accelerator.c_str(), int(accelerator.size()), &labelBox,
             DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (item.flags & MF_POPUP) drawSubmenuArrow(dc, box, text);
}

LRESULT CALLBACK popupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      HMENU menu = HMENU(GetWindowWord(window, kMenuWord));
      WORD highlighted = GetWindowWord(window, kHighlightWord);
      drawPopup(dc, menu, popupLayout(menu), highlighted == kNoHighlight ? -1 : int(highlighted));
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: return 1;  // the painting covers every pixel
    case WM_MOUSEACTIVATE: return kNoActivate;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

struct PopupClassRegistration {
  PopupClassRegistration() {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
    wc.lpfnWndProc = popupProc;
    wc.cbWndExtra = kPopupExtraBytes;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kMenuPopupClass;
    RegisterClass(&wc);
  }
} gPopupClassRegistration;

}  // namespace

void drawBarTitles(HMENU bar, HDC dc, const RECT& barRect) {
  Menu* record = findMenu(bar);
  if (!record) return;
  std::vector<RECT> titles = barTitleRects(bar, barRect);
  HGDIOBJ old = SelectObject(dc, menuFont());
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < titles.size(); ++i) {
    const MenuItem& item = record->items[i];
    bool highlighted = (item.flags & MF_HILITE) != 0;
    if (highlighted) fillColor(dc, titles[i], COLOR_HIGHLIGHT);
    int text = isInactive(item) ? COLOR_GRAYTEXT : highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    SetTextColor(dc, GetSysColor(text));
    std::string label = menuItemTexts(item).first;
    DrawText(dc, label.c_str(), int(label.size()), &titles[i], DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, old);
}

void drawPopup(HDC dc, HMENU menu, const PopupLayout& layout, int highlighted) {
  Menu* record = findMenu(menu);
  RECT frame{0, 0, layout.width - kPopupShadow, layout.height - kPopupShadow};
  fillColor(dc, {frame.right, kPopupShadow, layout.width, layout.height}, COLOR_BTNSHADOW);
  fillColor(dc, {kPopupShadow, frame.bottom, frame.right, layout.height}, COLOR_BTNSHADOW);
  fillColor(dc, {frame.right, 0, layout.width, kPopupShadow}, COLOR_MENU);
  fillColor(dc, {0, frame.bottom, kPopupShadow, layout.height}, COLOR_MENU);
  fillColor(dc, frame, COLOR_MENU);
  frameColor(dc, frame, COLOR_WINDOWFRAME);
  if (!record) return;
  HGDIOBJ old = SelectObject(dc, menuFont());
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < record->items.size() && i < layout.items.size(); ++i)
    drawItem(dc, record->items[i], layout.items[i], layout.acceleratorRight, int(i) == highlighted);
  SelectObject(dc, old);
}

HWND createPopupWindow(HWND owner, HMENU menu, POINT origin, const PopupLayout& layout) {
  HWND popup = CreateWindowEx(0, kMenuPopupClass, "", WS_POPUP, origin.x, origin.y, layout.width, layout.height, owner,
                              0, 0, nullptr);
  if (!popup) return 0;
  SetWindowWord(popup, kMenuWord, WORD(menu));
  SetWindowWord(popup, kHighlightWord, kNoHighlight);
  SetWindowPos(popup, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  return popup;
}

bool isMenuPopupWindow(HWND window) {
  char name[sizeof kMenuPopupClass + 1] = "";
  GetClassName(window, name, sizeof name);
  return std::strcmp(name, kMenuPopupClass) == 0;
}

void setPopupHighlight(HWND popup, int index) {
  WORD wanted = index < 0 ? kNoHighlight : WORD(index);
  if (GetWindowWord(popup, kHighlightWord) == wanted) return;
  SetWindowWord(popup, kHighlightWord, wanted);
  InvalidateRect(popup, nullptr, FALSE);
}

}  // namespace platform::user
