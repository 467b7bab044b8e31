// The close sequence in its three modes, the nesting counter and the exiting
// flag that keep it from tearing the session down under a running command.
#include "lifecycle.h"

#include <ftpcore.h>

#include "program_state.h"

namespace ftpwin {
namespace {

// The settings record's mode byte: the program is closing, so the engine
// may cut waits short.
constexpr BYTE kSettingsClosing = 0x01;
// Logging out while closing may not hang: both timeouts drop to this.
constexpr WORD kClosingTimeoutSeconds = 2;

void prepareForClosing(MainWindowRecord& record) {
  record.settings.control |= kSettingsClosing;
  if (!program().exiting) {
    record.settings.numbers[FTPNUM_TIMEOUT_CONNECT] = kClosingTimeoutSeconds;
    record.settings.numbers[FTPNUM_TIMEOUT_SESSION] = kClosingTimeoutSeconds;
  }
  program().exiting = true;
}

// Errors of the log-out are of no use while closing.
void leaveServer(MainWindowRecord& record) {
  if (!record.session) return;
  if (record.settings.loggedIn) FTPLOGOUT(record.session, &record.settings, &record.notify);
  if (record.settings.connected) FTPDISCONNECT(record.session, &record.settings, &record.notify);
}

void closeWindow(MainWindowRecord& record) {
  HWND window = record.window;
  deleteMainWindowFonts(record);
  detachMainWindowRecord(window);
  record.window = 0;
  EndDialog(window, 0);
}

}  // namespace

DialogNesting::DialogNesting() { ++program().nesting; }
DialogNesting::~DialogNesting() { --program().nesting; }
int dialogNestingDepth() { return program().nesting; }

bool programExiting() { return program().exiting; }

bool ignoredWhileExiting(UINT message) { return program().exiting && message != WM_TIMER; }

void mainWindowInitialised(MainWindowRecord& record, HWND window) {
  record.window = window;
  attachMainWindowRecord(window, program().recordBlock);
  if (program().picture) FTPPICTUREERASE(program().picture);
  program().picture = 0;
}

bool closeMainWindow(MainWindowRecord& record, CloseMode mode) {
  if (mode != CloseMode::endSession && !program().exiting && !offerToSaveSettings(record)) return false;
  prepareForClosing(record);
  // Called from the dialog procedure, which counts itself once: a deeper
  // count is a command whose loop delivered the close request.
  if (mode == CloseMode::normal && dialogNestingDepth() > 1) {
    SetTimer(record.window, kCloseRetryTimer, kCloseRetryMs, nullptr);
    return false;
  }
  leaveServer(record);
  if (mode == CloseMode::query) return true;
  if (record.window) closeWindow(record);
  return true;
}

BOOL lifecycleTimer(MainWindowRecord& record, UINT timerId) {
  if (timerId != kCloseRetryTimer) return FALSE;
  KillTimer(record.window, kCloseRetryTimer);
  closeMainWindow(record, CloseMode::normal);
  return TRUE;
}

}  // namespace ftpwin
