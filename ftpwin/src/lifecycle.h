// What start-up and shut-down ask of the main window's dialog procedure,
// and what they offer it: the nesting counter, the exiting flag, the close
// sequence and its retry timer.
#pragma once

#include <platform/user.h>

#include "main_window_record.h"

namespace ftpwin {

// Timer 2 retries a close that waited for a running server command.
inline constexpr UINT kCloseRetryTimer = 2;
inline constexpr UINT kCloseRetryMs = 100;

enum class CloseMode {
  normal,      // the window's close request or File Exit
  query,       // the session is asked whether it may end
  endSession,  // the session ends now
};

// Counts how deeply the main window's dialog procedure is entered: a count
// above zero while the session is asked to end means a server command runs
// (its loop pumps messages and re-enters the procedure).
class DialogNesting {
 public:
  DialogNesting();
  ~DialogNesting();
  DialogNesting(const DialogNesting&) = delete;
  DialogNesting& operator=(const DialogNesting&) = delete;
};
int dialogNestingDepth();

// Once the program is exiting the dialog procedure ignores every message but
// timers.
bool programExiting();
bool ignoredWhileExiting(UINT message);

// The main window calls these from its dialog procedure: when it has
// initialised (the start-up picture goes), for its close request, and for
// timer messages (TRUE when the timer was the close retry).
void mainWindowInitialised(MainWindowRecord& record, HWND window);
// Runs the close sequence; FALSE when it stopped (the user cancelled the
// offer to save, or a command still runs and the retry timer was started).
bool closeMainWindow(MainWindowRecord& record, CloseMode mode);
BOOL lifecycleTimer(MainWindowRecord& record, UINT timerId);

// The main window's part of the close: the offer to save changed settings.
// FALSE when the user cancelled it.
bool offerToSaveSettings(MainWindowRecord& record);
// The fonts the main window created, deleted as it closes.
void deleteMainWindowFonts(MainWindowRecord& record);

// Runs the main window (a modal dialog from template IDD_MAINWINDOW with the
// class "ftpwinmainwindow"); -1 when it cannot be created.
int runMainWindow(MainWindowRecord& record);

}  // namespace ftpwin
