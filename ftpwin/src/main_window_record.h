// The main window record: one zero-filled block that start-up allocates,
// fills and hands to the main window, and shut-down frees. The main window
// adds its own fields below the start-up ones.
#pragma once

#include <ftpcore.h>
#include <platform/kernel.h>
#include <platform/user.h>

namespace ftpwin {

// The working directory is kept lower-cased and cut to this many characters.
inline constexpr int kWorkingDirectoryLength = 128;
// A settings file's full DOS name.
inline constexpr int kSettingsFileSize = 144;

struct MainWindowRecord {
  HWND window;
  FTPHANDLE session;
  FTPSETTINGS settings;
  FTPNOTIFY notify;
  char workingDirectory[kWorkingDirectoryLength + 1];
  char settingsFile[kSettingsFileSize];  // empty: untitled
  int showMode;
  bool loadingSettings;
  // The two cached selection texts of the file panes (global blocks, 0 when
  // none); shut-down frees them.
  HGLOBAL clientNames;
  HGLOBAL serverNames;
  // ---- the main window's own fields follow ----
};

// The record lives in a global block so that the platform's allocation
// hook can refuse it; the window keeps the block's handle in DWL_USER.
HGLOBAL allocateMainWindowRecord();
MainWindowRecord* lockMainWindowRecord(HGLOBAL block);
void freeMainWindowRecord(HGLOBAL block);

// The record attached to the main window, or null once it is detached.
MainWindowRecord* mainWindowRecordOf(HWND window);
void attachMainWindowRecord(HWND window, HGLOBAL block);
void detachMainWindowRecord(HWND window);

// Frees the two cached selection texts.
void freeSelectionTexts(MainWindowRecord& record);

}  // namespace ftpwin
