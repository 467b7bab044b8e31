// The main window class procedure: the font check at creation, the session's
// end (asked, then done), the font query; the rest is the dialog's.
#include "main_window_class.h"

#include <platform/gdi.h>

#include "../resources.h"
#include "lifecycle.h"
#include "messages.h"
#include "program_state.h"

namespace ftpwin {
namespace {

// The system font's character sets whose texts lists cannot show in the
// dialog font.
constexpr BYTE kShiftJisCharset = 128;
constexpr BYTE kHangeulCharset = 129;
constexpr BYTE kBig5Charset = 136;

void checkSystemFont() {
  TEXTMETRIC metrics{};
  HDC screen = GetDC(0);
  HGDIOBJ previous = SelectObject(screen, GetStockObject(SYSTEM_FONT));
  GetTextMetrics(screen, &metrics);
  SelectObject(screen, previous);
  ReleaseDC(0, screen);
  const BYTE charset = metrics.tmCharSet;
  if (charset == kShiftJisCharset || charset == kHangeulCharset || charset == kBig5Charset) {
    program().systemFontInLists = true;
    program().systemFontInDialogs = true;  // this build is not the Japanese-language one
  }
}

// The session may end unless a server command runs; the close sequence in
// query mode offers to save first, and a Cancel there refuses.
LRESULT queryEndSession(HWND window) {
  MainWindowRecord* record = mainWindowRecordOf(window);
  if (dialogNestingDepth() > 0) {
    showMessage(MB_ICONEXCLAMATION, IDS_CANCEL_SERVER_COMMAND);
    return FALSE;
  }
  if (!record) return TRUE;
  if (!programExiting()) {
    HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
    const bool closed = closeMainWindow(*record, CloseMode::query);
    SetCursor(previous);
    if (!closed) return FALSE;
  } else {
    KillTimer(window, kCloseRetryTimer);
  }
  closeMainWindow(*record, CloseMode::query);
  return TRUE;
}

void endSession(HWND window) {
  if (MainWindowRecord* record = mainWindowRecordOf(window); record && programExiting())
    closeMainWindow(*record, CloseMode::endSession);
  releaseEverything();
}

LRESULT mainWindowClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: checkSystemFont(); break;
    case WM_QUERYENDSESSION: return queryEndSession(window);
    case WM_ENDSESSION:
      if (wParam) endSession(window);
      return 0;
    case WM_GETFONT:
      if (program().systemFontInDialogs) return 0;
      break;
    default: break;
  }
  return DefDlgProc(window, message, wParam, lParam);
}

}  // namespace

bool registerMainWindowClass(HINSTANCE instance) {
  WNDCLASS windowClass{};
  // Classes belong to the process here, so a later copy registers its own;
  // one already there (from an earlier run in this process) is kept.
  if (GetClassInfo(instance, kMainWindowClass, &windowClass)) return false;
  windowClass.lpfnWndProc = mainWindowClassProc;
  windowClass.cbWndExtra = DLGWINDOWEXTRA;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(0, IDC_ARROW);
  windowClass.lpszClassName = kMainWindowClass;
  return RegisterClass(&windowClass) != 0;
}

void unregisterMainWindowClass(HINSTANCE instance) { UnregisterClass(kMainWindowClass, instance); }

}  // namespace ftpwin
