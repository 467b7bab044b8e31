// The non-client area the stand-in draws for every window: frames, the
// caption with its system menu and size boxes, the menu bar and the window
// scroll bars.
#include <cstring>

#include "user/look.h"
#include "user/user_internal.h"

namespace platform::user {

int frameWidth(const Window& w);

namespace {

constexpr int kCaptionBox = 18;  // the system menu box and each size box

// The boxes at the caption's ends: the system menu on the left, minimise
// and maximise (or restore) on the right of a top-level window.
void placeCaptionBoxes(const Window& w, NonClientParts* parts) {
  RECT caption = parts->caption;
  if (w.style & WS_SYSMENU) parts->systemBox = {caption.left, caption.top, caption.left + kCaptionBox, caption.bottom};
  if (w.style & WS_CHILD) return;
  int right = caption.right;
  if (w.style & WS_MAXIMIZEBOX) {
    parts->maximizeBox = {right - kCaptionBox, caption.top, right, caption.bottom};
    right -= kCaptionBox + 1;
  }
  if (w.style & WS_MINIMIZEBOX) parts->minimizeBox = {right - kCaptionBox, caption.top, right, caption.bottom};
}

}  // namespace

NonClientParts nonClientParts(HWND window) {
  NonClientParts parts;
  Window* record = findWindow(window);
  if (!record || record->minimized) return parts;
  int width = record->rect.right - record->rect.left, height = record->rect.bottom - record->rect.top;
  int frame = frameWidth(*record);
  int top = frame;
  if ((record->style & WS_CAPTION) == WS_CAPTION) {
    parts.caption = {frame, frame, width - frame, frame + 18};
    placeCaptionBoxes(*record, &parts);
    top = parts.caption.bottom + 1;
  }
  if (record->menu && !(record->style & WS_CHILD)) {
    int bar = menuBarHeight(record->menu, width - 2 * frame);
    parts.menuBar = {frame, top, width - frame, top + bar - 1};
    top += bar;
  }
  RECT insets = nonClientInsets(*record);
  int clientBottom = height - insets.bottom, clientRight = width - insets.right;
  if (record->style & WS_VSCROLL)
    parts.verticalBar = {clientRight, top - (frame ? 1 : 0), width - frame + (frame ? 1 : 0),
                         clientBottom + (frame ? 1 : 0)};
  if (record->style & WS_HSCROLL)
    parts.horizontalBar = {frame - (frame ? 1 : 0), clientBottom, clientRight + (frame ? 1 : 0),
                           height - frame + (frame ? 1 : 0)};
  if ((record->style & WS_VSCROLL) && (record->style & WS_HSCROLL)) parts.horizontalBar.right = clientRight;
  return parts;
}

namespace {

void drawFrame(HDC dc, const Window& w, int width, int height) {
  int frame = frameWidth(w);
  if (frame == 0) return;
  RECT outer{0, 0, width, height};
  frameColor(dc, outer, COLOR_WINDOWFRAME);
  if (frame == 1) return;
  int band = (w.style & WS_THICKFRAME) ? (w.active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                       : (w.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVEBORDER);
  for (int i = 1; i < frame - 1; ++i) frameColor(dc, {i, i, width - i, height - i}, band);
  frameColor(dc, {frame - 1, frame - 1, width - frame + 1, height - frame + 1}, COLOR_WINDOWFRAME);
}

void drawCaptionButton(HDC dc, RECT box, Arrow arrow, bool twin, bool pressed) {
  fillColor(dc, {box.left - 1, box.top, box.left, box.bottom}, COLOR_WINDOWFRAME);
  drawButtonFace(dc, box, pressed, false);
  // A pressed face shows its arrow one pixel down and to the right.
  if (pressed) box = gdi::offsetRect(box, 1, 1);
  if (!twin) {
    drawArrow(dc, box, arrow, true);
    return;
  }
  int mid = (box.top + box.bottom) / 2;
  drawArrow(dc, {box.left, box.top, box.right, mid + 2}, Arrow::Up, true);
  drawArrow(dc, {box.left, mid - 1, box.right, box.bottom}, Arrow::Down, true);
}

void drawSystemBox(HDC dc, const RECT& box) {
  fillColor(dc, box, COLOR_BTNFACE);
  fillColor(dc, {box.right, box.top, box.right + 1, box.bottom}, COLOR_WINDOWFRAME);
  fillColor(dc, {box.left + 4, box.top + 8, box.right - 3, box.top + 11}, COLOR_BTNSHADOW);
  fillColor(dc, {box.left + 3, box.top + 7, box.right - 4, box.top + 10}, COLOR_BTNHIGHLIGHT);
  frameColor(dc, {box.left + 3, box.top + 7, box.right - 4, box.top + 10}, COLOR_WINDOWFRAME);
}

void drawCaption(HDC dc, const Window& w, const NonClientParts& parts) {
  const RECT& caption = parts.caption;
  fillColor(dc, caption, w.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  fillColor(dc, {caption.left, caption.bottom, caption.right, caption.bottom + 1}, COLOR_WINDOWFRAME);
  RECT text = caption;
  if (!gdi::emptyRect(parts.systemBox)) {
    drawSystemBox(dc, parts.systemBox);
    text.left = parts.systemBox.right + 1;
  }
  if (!gdi::emptyRect(parts.maximizeBox)) {
    drawCaptionButton(dc, parts.maximizeBox, Arrow::Up, w.maximized, w.pressedBox == HTMAXBUTTON);
    text.right = parts.maximizeBox.left - 1;
  }
  if (!gdi::emptyRect(parts.minimizeBox)) {
    drawCaptionButton(dc, parts.minimizeBox, Arrow::Down, false, w.pressedBox == HTMINBUTTON);
    text.right = parts.minimizeBox.left - 1;
  }
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(w.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  DrawText(dc, w.text.c_str(), int(w.text.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
}

// A window without an icon of its class shows a small window of our own.
void drawPlainIcon(HDC dc, int x, int y) {
  constexpr int kSize = 32;
  fillColor(dc, {x + 2, y + 4, x + kSize - 2, y + kSize - 4}, COLOR_WINDOW);
  frameColor(dc, {x + 2, y + 4, x + kSize - 2, y + kSize - 4}, COLOR_WINDOWFRAME);
  fillColor(dc, {x + 3, y + 5, x + kSize - 3, y + 10}, COLOR_ACTIVECAPTION);
  fillColor(dc, {x + 3, y + 10, x + kSize - 3, y + 11}, COLOR_WINDOWFRAME);
  for (int line = 0; line < 4; ++line)
    fillColor(dc, {x + 6, y + 14 + 3 * line, x + 22 - 3 * line, y + 15 + 3 * line}, COLOR_BTNSHADOW);
}

// An iconic window: its class's icon over the desktop and the title below.
void drawIconic(HDC dc, const Window& w, int width, int height) {
  fillColor(dc, {0, 0, width, height}, COLOR_BACKGROUND);
  int x = (width - kIconSize) / 2;
  if (w.windowClass->info.hIcon) DrawIcon(dc, x, kIconMargin, w.windowClass->info.hIcon);
  else drawPlainIcon(dc, x, kIconMargin);
  RECT title{0, kIconMargin + kIconSize + kIconMargin, width, height};
  fillColor(dc, title, w.active ? COLOR_ACTIVECAPTION : COLOR_BACKGROUND);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(w.active ? COLOR_CAPTIONTEXT : COLOR_WINDOW));
  DrawText(dc, w.text.c_str(), int(w.text.size()), &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
}

}  // namespace

void drawNonClient(HWND window) {
  Window* record = findWindow(window);
  if (!record) return;
  HDC dc = GetWindowDC(window);
  int width = record->rect.right - record->rect.left, height = record->rect.bottom - record->rect.top;
  if (record->minimized) {
    drawIconic(dc, *record, width, height);
    ReleaseDC(window, dc);
    return;
  }
  NonClientParts parts = nonClientParts(window);
  drawFrame(dc, *record, width, height);
  if (!gdi::emptyRect(parts.caption)) drawCaption(dc, *record, parts);
  if (!gdi::emptyRect(parts.menuBar)) {
    fillColor(dc, {parts.menuBar.left, parts.menuBar.bottom, parts.menuBar.right, parts.menuBar.bottom + 1},
              COLOR_WINDOWFRAME);
    drawMenuBar(window, dc, parts.menuBar);
  }
  drawWindowScrollBars(window, dc, parts);
  ReleaseDC(window, dc);
}

}  // namespace platform::user
