// The program entry: from the initialisation file to the main window, and
// back out through the release steps.
#include <ftpcore.h>
#include <ftpwin.h>
#include <platform/module.h>

#include "../resources.h"
#include "lifecycle.h"
#include "main_window_class.h"
#include "main_window_record.h"
#include "messages.h"
#include "program_state.h"
#include "startup_steps.h"

HINSTANCE FtpwinInstance(void) { return PlatformModuleInstance(); }

namespace ftpwin {
namespace {

void showMainWindowFailure() {
  MessageBeep(0);
  showPlainMessage(MB_ICONHAND | MB_SYSTEMMODAL, IDS_MAIN_WINDOW_FAILED_CAPTION, IDS_MAIN_WINDOW_FAILED);
}

// Steps 13 to 21: the record, the class, the session, the settings and the
// main window; the exit code.
int runProgram(LPCSTR commandLine, int showMode) {
  ProgramState& state = program();
  state.recordBlock = allocateMainWindowRecord();
  MainWindowRecord* record = lockMainWindowRecord(state.recordBlock);
  if (!record) {
    freeMainWindowRecord(state.recordBlock);
    state.recordBlock = 0;
    releaseEarly();
    return FTPWIN_EXIT_NO_MEMORY;
  }
  state.classRegistered = registerMainWindowClass(state.instance);
  if (openSession(*record) && loadStartupSettings(*record, commandLine, showMode)) {
    if (runMainWindow(*record) == -1) showMainWindowFailure();
  }
  if (state.picture) FTPPICTUREERASE(state.picture);
  state.picture = 0;
  releaseEverything();
  return FTPWIN_EXIT_OK;
}

}  // namespace
}  // namespace ftpwin

int FtpwinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showMode) {
  using namespace ftpwin;
  resetProgramState();
  ProgramState& state = program();
  state.instance = instance;
  state.firstInstance = previous == 0;
  int exitCode = chooseTransport(showMode);
  if (exitCode == kStartupGoesOn) exitCode = runProgram(commandLine, showMode);
  if (state.classRegistered) unregisterMainWindowClass(instance);
  state.classRegistered = false;
  return exitCode;
}
