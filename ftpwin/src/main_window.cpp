// The main window: for now a plain dialog from its template that closes on
// request. Its views, panes and commands replace this file.
#include <ftpcore.h>
#include <ftpwin.h>

#include "../resources.h"
#include "lifecycle.h"

namespace ftpwin {
namespace {

BOOL mainWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogNesting nesting;
  if (ignoredWhileExiting(message)) return FALSE;
  if (message == WM_INITDIALOG) {
    mainWindowInitialised(*reinterpret_cast<MainWindowRecord*>(lParam), dialog);
    return TRUE;
  }
  MainWindowRecord* record = mainWindowRecordOf(dialog);
  if (!record) return FALSE;
  switch (message) {
    case WM_TIMER: return lifecycleTimer(*record, UINT(wParam));
    case WM_CLOSE: closeMainWindow(*record, CloseMode::normal); return TRUE;
    case WM_COMMAND:
      if (wParam != IDCANCEL) return FALSE;
      closeMainWindow(*record, CloseMode::normal);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

bool offerToSaveSettings(MainWindowRecord&) { return true; }

void deleteMainWindowFonts(MainWindowRecord&) {}

int runMainWindow(MainWindowRecord& record) {
  return HELPDIALOGBOXPARAM(FtpwinInstance(), MAKEINTRESOURCE(IDD_MAINWINDOW), 0, mainWindowProc,
                            reinterpret_cast<LPARAM>(&record));
}

}  // namespace ftpwin
