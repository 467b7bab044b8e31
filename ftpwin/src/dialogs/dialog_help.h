// Help inside the program's own dialogs. They run with the engine's help
// filter, so F1 arrives as command FTPHELP_COMMAND, as does the Help button
// (same id); the client's help file opens at the dialog's topic.
#pragma once

#include <ftpcore.h>

namespace ftpwin::dialogs {

// The topic that the dialog's title names.
void showDialogHelp(HWND dialog);
// A named topic, for dialogs whose title is the program's name only.
void showHelpTopic(HWND dialog, const char* keyword);

}  // namespace ftpwin::dialogs
