#include "windows/windows_support.h"

#include <cstring>

#include <platform/module.h>

namespace windows_test {
namespace {

constexpr char kParentClass[] = "enginetestparent";

LRESULT parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    notices().push_back({WORD(wParam), HWND(LOWORD(lParam)), HIWORD(lParam)});
    if (onNotice()) onNotice()(notices().back());
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void registerParent() {
  WNDCLASS existing;
  if (GetClassInfo(PlatformModuleInstance(), kParentClass, &existing)) return;
  WNDCLASS wc{};
  wc.lpfnWndProc = parentProc;
  wc.hInstance = PlatformModuleInstance();
  wc.hbrBackground = GetStockObject(WHITE_BRUSH);
  wc.lpszClassName = kParentClass;
  RegisterClass(&wc);
}

void put16(std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); }
void put32(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }

std::string headers(int width, int height, int bits, uint32_t colours, uint32_t imageSize) {
  std::string s = "BM";
  uint32_t offset = 14 + 40 + colours * 4;
  put32(s, offset + imageSize);
  put32(s, 0);
  put32(s, offset);
  put32(s, 40);
  put32(s, uint32_t(width));
  put32(s, uint32_t(height));
  put16(s, 1);
  put16(s, uint16_t(bits));
  put32(s, 0);
  put32(s, imageSize);
  put32(s, 2835);
  put32(s, 2835);
  put32(s, colours);
  put32(s, 0);
  return s;
}

}  // namespace

std::vector<Notice>& notices() {
  static std::vector<Notice> received;
  return received;
}

std::function<void(const Notice&)>& onNotice() {
  static std::function<void(const Notice&)> callback;
  return callback;
}

HWND createParent(int width, int height) {
  registerParent();
  RECT r{0, 0, width, height};
  AdjustWindowRect(&r, WS_POPUP | WS_BORDER, FALSE);
  HWND window = CreateWindow(kParentClass, "", WS_POPUP | WS_BORDER | WS_VISIBLE, 10, 10, r.right - r.left,
                             r.bottom - r.top, 0, 0, PlatformModuleInstance(), nullptr);
  PlatformPumpMessages(0);
  return window;
}

HWND createChild(const char* className, const char* text, int x, int y, int width, int height, HWND parent, int id) {
  HWND window = CreateWindow(className, text, WS_CHILD | WS_VISIBLE, x, y, width, height, parent, HMENU(id),
                             PlatformModuleInstance(), nullptr);
  PlatformPumpMessages(0);
  return window;
}

std::string bmp24(int width, int height, const std::function<COLORREF(int, int)>& colour) {
  int row = (width * 3 + 3) / 4 * 4;
  std::string s = headers(width, height, 24, 0, uint32_t(row * height));
  for (int y = height - 1; y >= 0; --y) {
    std::string line;
    for (int x = 0; x < width; ++x) {
      COLORREF c = colour(x, y);
      line += char(GetBValue(c));
      line += char(GetGValue(c));
      line += char(GetRValue(c));
    }
    line.resize(size_t(row), '\0');
    s += line;
  }
  return s;
}

std::string bmp8(int width, int height, const std::vector<COLORREF>& palette,
                 const std::function<BYTE(int, int)>& index) {
  int row = (width + 3) / 4 * 4;
  std::string s = headers(width, height, 8, uint32_t(palette.size()), uint32_t(row * height));
  for (COLORREF c : palette) {
    s += char(GetBValue(c));
    s += char(GetGValue(c));
    s += char(GetRValue(c));
    s += '\0';
  }
  for (int y = height - 1; y >= 0; --y) {
    std::string line;
    for (int x = 0; x < width; ++x) line += char(index(x, y));
    line.resize(size_t(row), '\0');
    s += line;
  }
  return s;
}

}  // namespace windows_test
