// The File menu's settings commands: New, Open, Save, Save As and the
// recently used settings files. The file dialogs and the connection's own
// steps (the question before a session ends, logout) are the window's; these
// work on the settings record and the file it came from.
#pragma once

#include <ftpcore.h>

#include <string>
#include <vector>

#include "settings/save_on_close.h"

namespace ftpwin::settings {

inline constexpr int kRecentFiles = 9;
inline constexpr UINT kFirstRecentItem = 111;

struct SettingsSession {
  FTPHANDLE handle = 0;
  FTPSETTINGS* settings = nullptr;
  HWND owner = 0;
  SettingsFileState file;
  bool serverNameChanged = false;
  bool loading = false;  // set while a settings file is read
};

// Untitled, with the factory settings, also program-wide.
void newSettings(SettingsSession& s);
// Reads the file (a DOS path); its folder becomes the working directory.
// A file that is missing, damaged or not a settings file is warned about by
// the engine, leaves the defaults and starts untitled: it is never the file
// a later Save writes over. Returns the engine's result.
short openSettings(SettingsSession& s, const std::string& path);
// False when untitled: the window then runs Save As.
bool saveSettings(SettingsSession& s, short* result);
short saveSettingsAs(SettingsSession& s, const std::string& path);

// The recent files, most recent first, and their menu texts "&1. path".
std::vector<std::string> recentFiles();
std::vector<std::string> recentMenuTexts();
// Rebuilds items 111-119 of the File menu from the list.
void rebuildRecentMenu(HMENU fileMenu);

enum class RecentOutcome { Opened, Missing, Cancelled, Unreadable };
// Opens recent file n (1-9): a missing one leaves the list; changed settings
// are offered for saving first.
RecentOutcome openRecent(SettingsSession& s, int n);

// The Open dialog's line about the highlighted file: its server and user,
// and whether it opens the server by itself; or that it is no settings file.
std::string serverInformation(const std::string& path);

// The folder of a DOS path, without its last separator.
std::string folderOf(const std::string& path);

}  // namespace ftpwin::settings
