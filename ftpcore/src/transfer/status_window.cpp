#include "transfer/status_window.h"

#include <platform/kernel.h>

#include <cstdio>
#include <cstring>

#include "session/bracket.h"

namespace ftpcore {

namespace {

// Until the controls library offers its status window, there is no window
// to make: creation fails, and every other call has no window to act on.
HWND noCreate(HWND, WORD, int, int, StatusCancelProc, FTPHANDLE) { return 0; }
void noWindow(HWND) {}
void noNumber(HWND, WORD, DWORD) {}
void noText(HWND, WORD, const char*) {}
void noControl(HWND, int, bool) {}

constexpr StatusWindowCalls kNoStatusWindow = {noCreate, noWindow, noNumber, noText,
                                               noWindow, noWindow, noControl, noWindow};

const StatusWindowCalls* gCalls = &kNoStatusWindow;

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

void useStatusWindowCalls(const StatusWindowCalls* calls) { gCalls = calls ? calls : &kNoStatusWindow; }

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
