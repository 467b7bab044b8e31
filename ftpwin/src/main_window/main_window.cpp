/*
 * Owns the one main window and its dialog procedure, which passes messages to the handlers.
 * runMainWindow opens it as a modal dialog and createMainWindow as a modeless one; both refuse
 * while gMain is set. WM_INITDIALOG creates the MainWindow, which points into the caller's record,
 * so the record must outlive the window, and WM_DESTROY deletes it. In between, messages find
 * their window through mainWindowOf, and those that arrive before or after are left to the dialog
 * manager. The rest are text helpers and the hourglass count.
 */
#include "main_window/main_window.h"

#include <ftpwin.h>

#include <cstring>

#include <platform/shell.h>
#include <platform/winsock.h>

#include "commands/commands.h"
#include "lifecycle.h"
#include "main_window/main_window_ids.h"
#include "main_window/settings_menu.h"
#include "main_window/window_parts.h"
#include "main_window_class.h"
#include "program_state.h"

namespace ftpwin {

namespace {

MainWindow* gMain = nullptr;
int gHourglass = 0;
HCURSOR gWaitCursor = 0;
HCURSOR gArrowCursor = 0;

void lookupDone(MainWindow& w, LPARAM lParam) {
  const WORD error = WSAGETASYNCERROR(lParam);
  // Success is passed as 0 without the subtraction, which would turn it into a false error number.
  FTPSETVALUE(w.session, nullptr, FTPSV_LOOKUP_DONE, error ? WORD(error - FTPERR_WINSOCK_BIAS) : 0);
}

void onTimer(MainWindow& w, UINT id) {
  if (id == kTimerClearMessage) {
    // This timer and the drive retry are killed on their first tick, so they act once. The
    // keep-alive timer goes on running.
    KillTimer(w.window, kTimerClearMessage);
    SendDlgItemMessage(w.window, kIdStatusLine, FTPSTAT_TEMPMODE, 0, 0);
    setStatusText(w, FTPSTAT_AREA_TEMPORARY, "");
  } else if (id == kTimerKeepAlive) {
    keepAliveTick(w);
  } else if (id == kTimerDriveRetry) {
    KillTimer(w.window, kTimerDriveRetry);
    if (w.drivePending) changeDrive(w);
  }
}

void onActivate(MainWindow& w, WPARAM state) {
  // A pending keep-alive error is taken up when the window becomes active, by posting the timer's
  // message so that the activation finishes first.
  if (state != WA_INACTIVE && w.pendingKeepAliveError) PostMessage(w.window, WM_TIMER, kTimerKeepAlive, 0);
}

void onDropFiles(MainWindow& w, HANDLE drop) {
  if (w.settings->loggedIn && !w.exiting) runFileOperation(w, drop, kSideClient, FileOperation::Transfer);
  // Called for ignored drops too, because DragFinish frees the memory the shell allocated for the
  // file names.
  DragFinish(drop);
}

BOOL destroyRecord(HWND window) {
  if (gMain && gMain->window == window) {
    KillTimer(window, kTimerKeepAlive);
    KillTimer(window, kTimerClearMessage);
    // The help viewer belongs to the window and closes with it.
    WINHELPQUIT(window, clientHelpFile(*gMain).c_str());
    delete gMain;
    gMain = nullptr;
  }
  return FALSE;
}

void startWindow(HWND window, MainWindowRecord& record) {
  // The program's run attaches its record block; a test's window holds
  // its record itself.
  if (program().recordBlock) mainWindowInitialised(record, window);
  else record.window = window;
  // Set before initMainWindow, because control notifications sent during initialisation come back
  // through dialogProc, which drops messages while gMain is null.
  gMain = new MainWindow;
  gMain->record = &record;
  gMain->window = window;
  gMain->session = record.session;
  gMain->settings = &record.settings;
  gMain->module = FtpwinInstance();
  gWaitCursor = LoadCursor(0, IDC_WAIT);
  gArrowCursor = LoadCursor(0, IDC_ARROW);
  initMainWindow(*gMain);
  record.notify = gMain->notify;
}

BOOL setCursor(HWND window) {
  if (gHourglass <= 0) return FALSE;
  SetCursor(gWaitCursor);
  // A dialog procedure returns its result through DWL_MSGRESULT. TRUE here stops further cursor
  // handling, which would put the arrow back.
  SetWindowLong(window, DWL_MSGRESULT, TRUE);
  return TRUE;
}

BOOL dispatch(MainWindow& w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Unpacks the 16-bit form of the message: the id in wParam, the control in the low word of
    // lParam and the notification code in the high word.
    case WM_COMMAND: handleCommand(w, int(wParam), HWND(LOWORD(lParam)), HIWORD(lParam)); return TRUE;
    case WM_TIMER:
      if (!lifecycleTimer(*w.record, UINT(wParam))) onTimer(w, UINT(wParam));
      return TRUE;
    case WM_SIZE: windowSized(w, wParam); return TRUE;
    case WM_MOVE: windowMoved(w); return TRUE;
    case WM_GETMINMAXINFO: minimumTrackSize(w, reinterpret_cast<MINMAXINFO*>(lParam)); return TRUE;
    case WM_ACTIVATE: onActivate(w, wParam); return FALSE;
    case WM_MENUSELECT: showMenuHelp(w, UINT(wParam), LOWORD(lParam)); return TRUE;
    case WM_DROPFILES: onDropFiles(w, HANDLE(wParam)); return TRUE;
    case FTPMSG_LOOKUP_DONE: lookupDone(w, lParam); return TRUE;
    case WM_SETCURSOR: return setCursor(w.window);
    case WM_CLOSE: closeMainWindow(*w.record, CloseMode::normal); return TRUE;
    default: return FALSE;
  }
}

// The dialog procedure. While the program is exiting only timers count,
// and the window's end: closing sets the exiting flag before the window is
// destroyed, and a record left behind would refuse the next main window.
BOOL CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogNesting nesting;
  if (message == WM_DESTROY) return destroyRecord(window);
  if (ignoredWhileExiting(message)) return FALSE;
  if (message == WM_INITDIALOG) {
    startWindow(window, *reinterpret_cast<MainWindowRecord*>(lParam));
    // FALSE tells the dialog manager to keep the focus that initMainWindow has set.
    return FALSE;
  }
  MainWindow* w = mainWindowOf(window);
  if (!w) return FALSE;
  w->exiting = programExiting();
  return dispatch(*w, message, wParam, lParam);
}

}  // namespace

MainWindow* mainWindow() { return gMain; }

MainWindow* mainWindowOf(HWND window) { return gMain && gMain->window == window ? gMain : nullptr; }

bool offerToSaveSettings(MainWindowRecord& record) {
  MainWindow* w = mainWindowOf(record.window);
  return !w || offerToSaveChanges(*w);
}

void deleteMainWindowFonts(MainWindowRecord&) {}

int runMainWindow(MainWindowRecord& record) {
  if (gMain) return -1;
  return HELPDIALOGBOXPARAM(FtpwinInstance(), MAKEINTRESOURCE(IDD_MAINWINDOW), 0, dialogProc,
                            reinterpret_cast<LPARAM>(&record));
}

HWND createMainWindow(MainWindowRecord& record) {
  if (gMain) return 0;
  // The class is registered only when it is not yet known, so windows can be created one after
  // another.
  WNDCLASS existing{};
  if (!GetClassInfo(FtpwinInstance(), kMainWindowClass, &existing)) registerMainWindowClass(FtpwinInstance());
  return CreateDialogParam(FtpwinInstance(), MAKEINTRESOURCE(IDD_MAINWINDOW), 0, dialogProc,
                           reinterpret_cast<LPARAM>(&record));
}

std::string dialogText(HWND window, int id) {
  HWND control = GetDlgItem(window, id);
  const int length = GetWindowTextLength(control);
  std::string text(size_t(length) + 1, '\0');
  GetWindowText(control, text.data(), length + 1);
  // GetWindowTextLength may report more than is copied, so the string is cut at the terminator.
  text.resize(std::strlen(text.c_str()));
  return text;
}

void setDialogText(HWND window, int id, const std::string& text) {
  // Writing only on a difference avoids flicker and a needless EN_CHANGE, which copyLoginText
  // would act on.
  if (dialogText(window, id) != text) SetDlgItemText(window, id, text.c_str());
}

std::string loadText(const MainWindow& w, int id) {
  char text[FTPSTAT_TEXT_SIZE * 2] = "";
  LoadString(w.module, UINT(id), text, sizeof text);
  return text;
}

// Calls nest, and only the outermost pair changes the cursor. A surplus lowerHourglass is ignored,
// so the count never goes below 0.
void raiseHourglass() {
  if (gHourglass++ == 0 && gWaitCursor) SetCursor(gWaitCursor);
}

void lowerHourglass() {
  if (gHourglass > 0 && --gHourglass == 0 && gArrowCursor) SetCursor(gArrowCursor);
}

}  // namespace ftpwin
