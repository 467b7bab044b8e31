#include "transfer/status_window.h"

#include <platform/kernel.h>
#include <platform/user.h>
#include <uikit.h>

#include <cstdint>

#include <cstdio>
#include <cstring>

#include "session/bracket.h"

namespace ftpcore {

namespace {

// The controls library's window calls back with the argument only.
void cancelPressed(WORD handle) { XFRCANCELCALLBACK(FTPHANDLE(handle)); }

HWND uikitCreate(HWND owner, WORD kind, int x, int y, StatusCancelProc, FTPHANDLE argument) {
  return STATUSWINDOWCREATE(owner, kind, x, y, cancelPressed, argument);
}
void uikitDestroy(HWND window) { STATUSWINDOWDESTROY(window, nullptr, nullptr); }
void uikitNumber(HWND window, WORD field, DWORD value) {
  STATUSWINDOWSET(window, field, reinterpret_cast<const void*>(uintptr_t(value)));
}
void uikitText(HWND window, WORD field, const char* text) { STATUSWINDOWSET(window, field, text); }
void uikitControl(HWND window, int control, bool show) {
  ShowWindow(GetDlgItem(window, control), show ? SW_SHOW : SW_HIDE);
}
void uikitRepaint(HWND window) {
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
}

constexpr StatusWindowCalls kUikitStatusWindow = {
    uikitCreate,           uikitDestroy, uikitNumber, uikitText, STATUSWINDOWSTARTCLOCK,
    STATUSWINDOWSTOPCLOCK, uikitControl, uikitRepaint};

const StatusWindowCalls* gCalls = &kUikitStatusWindow;

constexpr int kFormatLimit = 64;
constexpr int kResultLimit = 128;

// Formats the first %s with `first` and the second with `second`; other
// conversions in the table's text are copied as they stand. Texts from
// outside are arguments, never the format.
void formatWithTexts(const char* format, const char* first, const char* second, char* out, size_t capacity) {
  const char* args[2] = {first ? first : "", second ? second : ""};
  int next = 0;
  size_t used = 0;
  for (const char* p = format; *p && used + 1 < capacity; ++p) {
    if (p[0] == '%' && p[1] == 's' && next < 2) {
      for (const char* a = args[next++]; *a && used + 1 < capacity; ++a) out[used++] = *a;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out[used++] = '%';
      ++p;
    } else {
      out[used++] = *p;
    }
  }
  out[used] = 0;
}

}  // namespace

const StatusWindowCalls& statusWindowCalls() { return *gCalls; }

void useStatusWindowCalls(const StatusWindowCalls* calls) { gCalls = calls ? calls : &kUikitStatusWindow; }

bool formatStringTexts(unsigned stringId, const char* first, const char* second, char* out, size_t capacity) {
  if (capacity == 0) return false;
  out[0] = 0;
  char format[kFormatLimit + 1];
  if (engineString(stringId, format, sizeof format) <= 0) return false;
  formatWithTexts(format, first, second, out, capacity);
  return true;
}

void statusItemText(HWND window, WORD field, unsigned stringId, const char* first, const char* second) {
  if (!window) return;
  char text[kResultLimit + 1];
  if (formatStringTexts(stringId, first, second, text, sizeof text)) gCalls->setText(window, field, text);
}

void statusItemNumber(HWND window, WORD field, DWORD value) {
  if (window) gCalls->setNumber(window, field, value);
}

void statusItemRaw(HWND window, WORD field, const char* text) {
  if (window) gCalls->setText(window, field, text);
}

void showCancelInWindow(HWND window, unsigned lineTextId) {
  if (!window) return;
  statusItemText(window, fieldLine1, lineTextId);
  statusItemRaw(window, fieldLine2, "");
  statusItemRaw(window, fieldLine3, "");
  statusItemRaw(window, fieldLine4, "");
  statusItemNumber(window, fieldCancelEnabled, 0);
  gCalls->showControl(window, kCancelButtonId, false);
}

}  // namespace ftpcore
