// The main window's settings commands: the settings files of the File menu,
// the offer to save before Close and Disconnect,
// the option dialogs, the information dialogs, the server profile wizard
// and help.
#pragma once

#include "main_window/main_window.h"

namespace ftpwin {

// True when `id` was one of these commands and has been carried out.
bool settingsCommand(MainWindow& w, int id);
// The "&Anonymous List..." button.
void openAnonymousList(MainWindow& w);
// The offer to save changed settings; false when the person cancelled.
bool offerToSaveChanges(MainWindow& w);
// Close (log out, then disconnect) or Disconnect, after the offer to save.
void closeCommand(MainWindow& w, bool logOut);
// The help file of the client; empty when none is known.
std::string clientHelpFile(const MainWindow& w);
// The File menu's recent-file items, rebuilt from the engine's list.
void refreshRecentMenu(MainWindow& w);

}  // namespace ftpwin
