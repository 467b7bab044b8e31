// Cursors and the caret. The cursor's state is only kept, for programs and
// tests to ask; the caret is drawn, steady while shown, by inverting its
// rectangle in the owner's client area (drawing it twice takes it away).
#include <map>
#include <string>

#include <platform/display.h>
#include <platform/gdi.h>
#include <platform/kernel.h>

#include "user/user_internal.h"

namespace {

// Loaded while the platform starts (the system classes' cursors), so the
// table is made on first use.
std::map<std::pair<HINSTANCE, std::string>, HCURSOR>& cursors() {
  static std::map<std::pair<HINSTANCE, std::string>, HCURSOR> map;
  return map;
}
HCURSOR nextCursor() {
  static HCURSOR next = 0xC000;
  return next++;
}
HCURSOR gCurrent = 0;
int gShowCount = 0;

struct Caret {
  HWND owner = 0;
  int width = 0;
  int height = 0;
  POINT position{0, 0};
  int hidden = 1;  // a new caret starts hidden
  UINT blink = 530;
  bool drawn = false;
} gCaret;

void invertCaret() {
  if (!IsWindow(gCaret.owner)) return;
  HDC dc = GetDC(gCaret.owner);
  RECT r{gCaret.position.x, gCaret.position.y, gCaret.position.x + gCaret.width, gCaret.position.y + gCaret.height};
  InvertRect(dc, &r);
  ReleaseDC(gCaret.owner, dc);
}

void drawCaret(bool wanted) {
  if (gCaret.drawn == wanted) return;
  invertCaret();
  gCaret.drawn = wanted;
}

std::string cursorKey(LPCSTR name) {
  return IS_INTRESOURCE(name) ? "#" + std::to_string(WORD(uintptr_t(name))) : std::string(name);
}

}  // namespace

PLATFORM_API HCURSOR LoadCursor(HINSTANCE module, LPCSTR name) {
  if (!name) return 0;
  if (module && !FindResource(module, name, RT_CURSOR)) return 0;
  if (!module && (!IS_INTRESOURCE(name) || WORD(uintptr_t(name)) < 32512)) return 0;
  HCURSOR& slot = cursors()[{module, cursorKey(name)}];
  if (!slot) slot = nextCursor();
  return slot;
}

PLATFORM_API HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = gCurrent;
  gCurrent = cursor;
  return previous;
}

PLATFORM_API HCURSOR GetCursor(void) { return gCurrent; }
PLATFORM_API int ShowCursor(BOOL show) { return show ? ++gShowCount : --gShowCount; }

PLATFORM_API void CreateCaret(HWND window, HANDLE, int width, int height) {
  if (!IsWindow(window)) return;
  drawCaret(false);
  gCaret = Caret{window, width ? width : 1, height, {0, 0}, 1, gCaret.blink};
}

PLATFORM_API void DestroyCaret(void) {
  drawCaret(false);
  gCaret.owner = 0;
}

PLATFORM_API void ShowCaret(HWND window) {
  if (gCaret.owner && (!window || window == gCaret.owner) && gCaret.hidden > 0) --gCaret.hidden;
  if (gCaret.owner && gCaret.hidden == 0 && IsWindowVisible(gCaret.owner)) drawCaret(true);
}

PLATFORM_API void HideCaret(HWND window) {
  if (!gCaret.owner || (window && window != gCaret.owner)) return;
  drawCaret(false);
  ++gCaret.hidden;
}

PLATFORM_API void SetCaretPos(int x, int y) {
  bool shown = gCaret.drawn;
  drawCaret(false);
  gCaret.position = {x, y};
  if (shown) drawCaret(true);
}

PLATFORM_API void GetCaretPos(POINT* point) {
  if (point) *point = gCaret.position;
}

namespace platform::user {
void forgetCaretOf(HWND window) {
  if (gCaret.owner != window) return;
  gCaret.owner = 0;
  gCaret.drawn = false;
}
}  // namespace platform::user

PLATFORM_API void SetCaretBlinkTime(UINT milliseconds) { gCaret.blink = milliseconds; }
PLATFORM_API UINT GetCaretBlinkTime(void) { return gCaret.blink; }

// A beep has nowhere to go without a screen; counting it lets tests see it.
namespace {
int gBeeps = 0;
}
PLATFORM_API void MessageBeep(UINT) { ++gBeeps; }
PLATFORM_API int PlatformBeepCount(void) { return gBeeps; }
