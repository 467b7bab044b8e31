// The picture pop-up for start-up pictures: a class of the calling module,
// a window that shows one bitmap file in its own palette and goes away at a
// click or a key.
#include <cstring>

#include <ftpcore.h>

#include "windows/picture_file.h"
#include "windows/window_class_names.h"

namespace ftpcore::windows {
namespace {

constexpr char kPictureIcon[] = "qftp";
constexpr UINT kTitleString = 2000;
constexpr int kBitmapWord = 0;  // window bytes: the bitmap, then its palette
constexpr int kPaletteWord = 2;
constexpr int kPictureExtraBytes = 4;
constexpr DWORD kPictureStyle = WS_POPUP | WS_CAPTION | WS_BORDER;

HBITMAP bitmapOf(HWND window) { return HBITMAP(GetWindowWord(window, kBitmapWord)); }
HPALETTE paletteOf(HWND window) { return HPALETTE(GetWindowWord(window, kPaletteWord)); }

UINT realize(HWND window) {
  HPALETTE palette = paletteOf(window);
  if (!palette) return 0;
  HDC dc = GetDC(window);
  HPALETTE previous = SelectPalette(dc, palette, FALSE);
  UINT changed = RealizePalette(dc);
  SelectPalette(dc, previous, FALSE);
  ReleaseDC(window, dc);
  if (changed) InvalidateRect(window, nullptr, FALSE);
  return changed;
}

void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  HBITMAP bitmap = bitmapOf(window);
  HDC memory = bitmap ? CreateCompatibleDC(dc) : 0;
  if (memory) {
    HPALETTE palette = paletteOf(window);
    HPALETTE previousPalette = palette ? SelectPalette(dc, palette, FALSE) : 0;
    if (palette) RealizePalette(dc);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
    if (palette) SelectPalette(dc, previousPalette, FALSE);
  }
  EndPaint(window, &ps);
}

void freePicture(HWND window) {
  if (HBITMAP bitmap = bitmapOf(window)) DeleteObject(bitmap);
  if (HPALETTE palette = paletteOf(window)) DeleteObject(palette);
  SetWindowWord(window, kBitmapWord, 0);
  SetWindowWord(window, kPaletteWord, 0);
}

LRESULT pictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: paint(window); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
      // Erased once this message is done with.
      PostMessage(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE: FTPPICTUREERASE(window); return 0;
    case WM_QUERYNEWPALETTE: return realize(window);
    case WM_PALETTECHANGED:
      if (HWND(wParam) != window) realize(window);
      return 0;
    case WM_DESTROY: freePicture(window); return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

bool loadInto(HWND window, LPCSTR fileName) {
  PictureLayout layout;
  HGLOBAL block = readPictureFile(fileName, &layout);
  if (!block) return false;
  HPALETTE palette = 0;
  if (auto* info = static_cast<const BITMAPINFO*>(GlobalLock(block))) {
    palette = PICTURECREATEPALETTE(window, info);
    GlobalUnlock(block);
  }
  HBITMAP bitmap = pictureBitmap(block, layout, palette);
  GlobalFree(block);
  if (!bitmap) {
    if (palette) DeleteObject(palette);
    return false;
  }
  SetWindowWord(window, kBitmapWord, bitmap);
  SetWindowWord(window, kPaletteWord, palette);
  return true;
}

// The bitmap's size plus the frame, centred over the owner or the screen.
void placeWindow(HWND window, HWND owner) {
  BITMAP info{};
  GetObject(bitmapOf(window), sizeof info, &info);
  RECT frame{0, 0, info.bmWidth, info.bmHeight};
  AdjustWindowRect(&frame, kPictureStyle, FALSE);
  int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner && IsWindow(owner)) GetWindowRect(owner, &over);
  int x = over.left + (over.right - over.left - width) / 2;
  int y = over.top + (over.bottom - over.top - height) / 2;
  MoveWindow(window, x, y, width, height, FALSE);
}

}  // namespace
}  // namespace ftpcore::windows

using namespace ftpcore::windows;

FTPCORE_API BOOL FTPPICTUREINIT(HINSTANCE module) {
  WNDCLASS existing;
  if (GetClassInfo(module, kPictureClass, &existing)) return TRUE;
  WNDCLASS wc{};
  wc.lpfnWndProc = pictureProc;
  wc.cbWndExtra = kPictureExtraBytes;
  wc.hInstance = module;
  wc.hIcon = LoadIcon(module, kPictureIcon);
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = kPictureClass;
  return RegisterClass(&wc);
}

FTPCORE_API BOOL FTPPICTURETERM(HINSTANCE module) { return UnregisterClass(kPictureClass, module); }

FTPCORE_API HWND FTPPICTUREDRAW(LPCSTR fileName, HINSTANCE module, HWND owner) {
  if (!FTPPICTUREINIT(module)) return 0;
  char title[256] = "";
  LoadString(module, kTitleString, title, sizeof title);
  HWND window = CreateWindow(kPictureClass, title, kPictureStyle, 0, 0, 1, 1, owner, 0, module, nullptr);
  if (!window) {
    FTPPICTURETERM(module);
    return 0;
  }
  if (!loadInto(window, fileName)) {
    DestroyWindow(window);
    FTPPICTURETERM(module);
    return 0;
  }
  placeWindow(window, owner);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return window;
}

FTPCORE_API void FTPPICTUREERASE(HWND window) {
  if (!IsWindow(window)) return;
  HINSTANCE module = HINSTANCE(GetWindowWord(window, GWW_HINSTANCE));
  ShowWindow(window, SW_HIDE);
  // Let what lies under the picture repaint once before it goes.
  MSG pending;
  PeekMessage(&pending, 0, 0, 0, PM_NOREMOVE);
  DestroyWindow(window);
  FTPPICTURETERM(module);
}

FTPCORE_API HPALETTE PICTURECREATEPALETTE(HWND window, const BITMAPINFO* bitmapMemory) {
  if (!bitmapMemory) return 0;
  HDC dc = GetDC(window);
  bool palettes = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
  ReleaseDC(window, dc);
  const BITMAPINFOHEADER& header = bitmapMemory->bmiHeader;
  DWORD colours = header.biClrUsed ? header.biClrUsed : (header.biBitCount <= 8 ? DWORD(1) << header.biBitCount : 0);
  if (!palettes || colours == 0 || colours > kLargestColourTable) return 0;
  struct {
    WORD version;
    WORD count;
    PALETTEENTRY entries[kLargestColourTable];
  } palette{0x300, WORD(colours), {}};
  for (DWORD i = 0; i < colours; ++i) {
    const RGBQUAD& q = bitmapMemory->bmiColors[i];
    palette.entries[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
  }
  return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette));
}
