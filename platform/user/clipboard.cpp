// The clipboard: text only, held in a global memory block the clipboard owns.
#include <platform/kernel.h>

#include "user/user_internal.h"

namespace {

HWND gOpenBy = 0;
bool gOpen = false;
HGLOBAL gText = 0;

void release() {
  if (gText) GlobalFree(gText);
  gText = 0;
}

}  // namespace

PLATFORM_API BOOL OpenClipboard(HWND window) {
  if (gOpen) return FALSE;
  gOpen = true;
  gOpenBy = window;
  return TRUE;
}

PLATFORM_API BOOL CloseClipboard(void) {
  if (!gOpen) return FALSE;
  gOpen = false;
  gOpenBy = 0;
  return TRUE;
}

PLATFORM_API BOOL EmptyClipboard(void) {
  if (!gOpen) return FALSE;
  release();
  return TRUE;
}

PLATFORM_API HANDLE SetClipboardData(UINT format, HANDLE data) {
  if (!gOpen || (format != CF_TEXT && format != CF_OEMTEXT) || !GlobalSize(data)) return 0;
  if (data != gText) release();
  gText = data;
  return data;
}

PLATFORM_API HANDLE GetClipboardData(UINT format) {
  if (!gOpen || (format != CF_TEXT && format != CF_OEMTEXT)) return 0;
  return gText;
}

PLATFORM_API BOOL IsClipboardFormatAvailable(UINT format) {
  return (format == CF_TEXT || format == CF_OEMTEXT) && gText != 0;
}
