// The "FTP Server Wizard" dialog over the user's server profiles.
#pragma once

#include <platform/types.h>

namespace ftpcore::wizard {

// Runs the dialog modally over `owner`; returns when it ends (1 after OK
// stored the profile on screen, 0 after Cancel).
int runServerWizard(HWND owner);

}  // namespace ftpcore::wizard
