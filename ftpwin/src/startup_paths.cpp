#include "startup_paths.h"

#include <ftpcore.h>
#include <ftpwin.h>
#include <uikit.h>

#include "program_state.h"

namespace ftpwin {

std::string programDirectory() {
  if (testHooks().programDirectory) return testHooks().programDirectory;
  char folder[FTPHELP_NAME_SIZE] = "";
  GETINSTANCEDIRECTORY(program().instance, folder, sizeof folder);
  return folder;
}

bool runningOnWindowsNt() { return testHooks().windowsNt != FALSE; }

}  // namespace ftpwin
