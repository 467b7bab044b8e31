// What tests may change about the program's surroundings, and the way they
// run a command inside the main window.
#include <ftpwin.h>

#include "lifecycle.h"
#include "main_window_record.h"
#include "startup_paths.h"

namespace ftpwin {
namespace {

FTPWINTESTHOOKS gHooks{};

}  // namespace

const FTPWINTESTHOOKS& testHooks() { return gHooks; }

}  // namespace ftpwin

void FtpwinSetTestHooks(const FTPWINTESTHOOKS* hooks) { ftpwin::gHooks = hooks ? *hooks : FTPWINTESTHOOKS{}; }

BOOL FtpwinTestRunCommand(HWND mainWindow, FTPWINTESTWORK work, void* context) {
  using namespace ftpwin;
  MainWindowRecord* record = mainWindowRecordOf(mainWindow);
  if (!record || !work) return FALSE;
  DialogNesting nesting;
  work(mainWindow, record->session, &record->settings, context);
  return TRUE;
}
