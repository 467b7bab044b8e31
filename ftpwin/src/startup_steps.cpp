// Start-up's steps.
#include "startup_steps.h"

#include <ftpcore.h>
#include <ftpwin.h>

#include "../resources.h"
#include "messages.h"
#include "program_state.h"

namespace ftpwin {

int chooseTransport(int) {
  // Until a transport is chosen here the program starts without one.
  program().delayComInit = true;
  if (FTPGETVERSION() != FTPCORE_VERSION) {
    showMessage(MB_ICONHAND, IDS_ENGINE_VERSION, "FTPCORE", "4", "00");
    releaseEarly();
    return FTPWIN_EXIT_FAILED;
  }
  return kStartupGoesOn;
}

bool openSession(MainWindowRecord& record) {
  ProgramState& state = program();
  record.session = FTPGETHANDLE(state.stackKind, state.libraryVersion, state.libraryModule, state.asyncConnectMode,
                                state.stackDescription, state.libraryName);
  return record.session != 0;
}

bool loadStartupSettings(MainWindowRecord& record, LPCSTR, int showMode) {
  record.settings.size = FTPSETTINGS_SIZE;
  record.showMode = showMode;
  record.notify.window = 0;
  return true;
}

}  // namespace ftpwin
