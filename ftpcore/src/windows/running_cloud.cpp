// The running cloud: its picture, the transparent colour's mask, the
// moving frame and its drawing.
#include "windows/running_cloud.h"

#include <algorithm>

#include <ftpcore.h>

#include "windows/control_record.h"
#include "windows/paint_tools.h"
#include "windows/picture_file.h"

namespace ftpcore::windows {
namespace {

constexpr UINT kTimerId = 1;
constexpr int kDefaultFrames = 3;
constexpr COLORREF kDefaultTransparent = RGB(255, 0, 0);

struct Cloud {
  HBITMAP picture;
  HBITMAP mask;  // white where the transparent colour lets the background through
  int width;
  int height;
  bool fixedWidth;
  int frameValue;  // the fixed width, or the number of frames
  int offset;
  COLORREF transparent;
};

void dropPicture(Cloud& c) {
  if (c.picture) DeleteObject(c.picture);
  if (c.mask) DeleteObject(c.mask);
  c.picture = c.mask = 0;
  c.width = c.height = 0;
}

void buildMask(Cloud& c) {
  if (c.mask) DeleteObject(c.mask);
  c.mask = 0;
  if (!c.picture) return;
  c.mask = CreateBitmap(c.width, c.height, 1, 1, nullptr);
  HDC screen = GetDC(0);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  if (c.mask && from && to) {
    HGDIOBJ oldFrom = SelectObject(from, c.picture);
    HGDIOBJ oldTo = SelectObject(to, c.mask);
    // Copying to monochrome turns the source's background colour white.
    SetBkColor(from, c.transparent);
    BitBlt(to, 0, 0, c.width, c.height, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
  }
  if (from) DeleteDC(from);
  if (to) DeleteDC(to);
  ReleaseDC(0, screen);
}

bool loadPicture(HWND window, Cloud& c, LPCSTR name) {
  PictureLayout layout;
  HGLOBAL block = readPictureFile(name, &layout);
  if (!block) return false;
  HBITMAP bitmap = pictureBitmap(block, layout, 0);
  GlobalFree(block);
  if (!bitmap) return false;
  dropPicture(c);
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  c.picture = bitmap;
  c.width = info.bmWidth;
  c.height = info.bmHeight;
  c.offset = 0;
  buildMask(c);
  InvalidateRect(window, nullptr, FALSE);
  return true;
}

// Picture XOR, mask AND, picture XOR: where the mask is white the
// background comes back unchanged, where it is black the picture stands.
void drawPiece(HDC dc, HDC picture, HDC mask, int x, int sourceX, int width, int height) {
  BitBlt(dc, x, 0, width, height, picture, sourceX, 0, SRCINVERT);
  BitBlt(dc, x, 0, width, height, mask, sourceX, 0, SRCAND);
  BitBlt(dc, x, 0, width, height, picture, sourceX, 0, SRCINVERT);
}

void drawFrame(HDC dc, const Cloud& c) {
  HDC picture = CreateCompatibleDC(dc);
  HDC mask = CreateCompatibleDC(dc);
  if (picture && mask) {
    HGDIOBJ oldPicture = SelectObject(picture, c.picture);
    HGDIOBJ oldMask = SelectObject(mask, c.mask);
    SetBkColor(dc, kWhite);
    SetTextColor(dc, kBlack);
    int frame = cloudFrameWidth(c.width, c.fixedWidth, c.frameValue);
    int first = std::min(frame, c.width - c.offset);
    drawPiece(dc, picture, mask, 0, c.offset, first, c.height);
    if (first < frame) drawPiece(dc, picture, mask, first, 0, frame - first, c.height);  // wrapped round
    SelectObject(picture, oldPicture);
    SelectObject(mask, oldMask);
  }
  if (picture) DeleteDC(picture);
  if (mask) DeleteDC(mask);
}

void paint(HWND window, const Cloud& c) {
  PAINTSTRUCT ps;
  HDC target = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  {
    OffscreenPaint off(target, client);
    fillColour(off.dc(), client, GetSysColor(COLOR_BTNFACE));
    if (c.picture && c.mask) drawFrame(off.dc(), c);
  }
  EndPaint(window, &ps);
}

void tick(HWND window, Cloud& c) {
  if (c.width <= 0) return;
  c.offset = (c.offset + 1) % c.width;
  InvalidateRect(window, nullptr, FALSE);
}

LRESULT message(HWND window, Cloud& c, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case CLOUD_SETTRANSPARENT:
      c.transparent = COLORREF(lParam);
      buildMask(c);
      break;
    case CLOUD_SETFRAME:
      // No frames, or no width, leave the frame as it was.
      if (LOWORD(lParam) == 0) return 0;
      c.fixedWidth = wParam == 1;
      c.frameValue = LOWORD(lParam);
      break;
    case CLOUD_LOADPICTURE: return loadPicture(window, c, reinterpret_cast<LPCSTR>(lParam)) ? 1 : 0;
    case WM_TIMER:
      if (wParam == kTimerId) tick(window, c);
      return 0;
    case WM_PAINT: paint(window, c); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_DESTROY:
      KillTimer(window, kTimerId);
      dropPicture(c);
      return 0;
    default: return DefWindowProc(window, msg, wParam, lParam);
  }
  InvalidateRect(window, nullptr, FALSE);
  return 0;
}

bool create(HWND window, const CREATESTRUCT* cs) {
  if (!attachRecord<Cloud>(window)) return false;
  Cloud* c = recordOf<Cloud>(window);
  c->transparent = kDefaultTransparent;
  c->frameValue = kDefaultFrames;
  if (cs && cs->lpszName && *cs->lpszName) loadPicture(window, *c, cs->lpszName);
  SetTimer(window, kTimerId, CLOUD_TICK_MS, nullptr);
  return true;
}

}  // namespace

int cloudFrameWidth(int stripWidth, bool fixed, int value) {
  if (stripWidth <= 0) return 0;
  int width = fixed ? value : (value > 0 ? stripWidth / value : stripWidth / kDefaultFrames);
  return std::clamp(width, 1, stripWidth);
}

CloudView runningCloudView(HWND window) {
  Cloud* c = recordOf<Cloud>(window);
  if (!c) return {0, 0, 0};
  return {c->width, cloudFrameWidth(c->width, c->fixedWidth, c->frameValue), c->offset};
}

}  // namespace ftpcore::windows

using namespace ftpcore::windows;

FTPCORE_API LRESULT CLOUDWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return create(window, reinterpret_cast<const CREATESTRUCT*>(lParam)) ? 0 : -1;
  if (message == WM_NCDESTROY) freeRecord(window);
  Cloud* c = recordOf<Cloud>(window);
  if (!c) return DefWindowProc(window, message, wParam, lParam);
  return ftpcore::windows::message(window, *c, message, wParam, lParam);
}
