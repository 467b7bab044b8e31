#include "dialogs/dialog_help.h"

#include <platform/module.h>
#include <platform/user.h>

namespace ftpwin::dialogs {

namespace {

// The dialog's owner keeps the viewer, so it closes with the main window.
HWND helpOwner(HWND dialog) { return GetParent(dialog); }

}  // namespace

void showDialogHelp(HWND dialog) {
  char file[FTPHELP_NAME_SIZE] = "";
  FTPGETHELPFILENAME(PlatformModuleInstance(), file, FTPHELP_CLIENT);
  WINHELPDIALOG(helpOwner(dialog), file, dialog);
}

void showHelpTopic(HWND dialog, const char* keyword) {
  char file[FTPHELP_NAME_SIZE] = "";
  FTPGETHELPFILENAME(PlatformModuleInstance(), file, FTPHELP_CLIENT);
  WINHELPSTRING(helpOwner(dialog), file, keyword);
}

}  // namespace ftpwin::dialogs
