// FTPWIN's main window: the record behind it, and the calls that make it.
// The window is the dialog of template 1100 with the class
// "ftpwinmainwindow"; its record lives as long as the window.
#pragma once

#include <ftpcore.h>
#include <platform/display.h>

#include <string>
#include <vector>

#include "../resources.h"
#include "main_window/layout.h"
#include "main_window_record.h"

namespace ftpwin {

// The product name, the caption's first part and every box's title.
inline constexpr int kStrProductName = IDS_CAPTION;

// Longest texts of the file-names edits and the patterns behind them.
inline constexpr int kNamesLimit = 1023;
inline constexpr int kPatternSize = 1024;
inline constexpr int kLoginTextLimit = 64;
inline constexpr int kCommandLineLimit = 255;

// The main window's own state beside the start-up's record: the session,
// the settings and the notification record are the record's.
struct MainWindow {
  MainWindowRecord* record = nullptr;
  HWND window = 0;
  FTPHANDLE session = 0;
  FTPSETTINGS* settings = nullptr;
  HINSTANCE module = 0;
  FTPNOTIFY notify{};

  Layout layout;
  bool splitUnavailable = false;  // the screen is lower than the window's minimum

  bool serverListShown = false;
  bool serverListStale = false;  // a refresh is due when the server pane shows again
  bool loginInProgress = false;
  bool serverNameChanged = false;
  int fileOperations = 0;  // nesting of the file-operation routine
  int busy = 0;            // nesting of the connection commands
  bool exiting = false;
  bool keepAliveRunning = false;
  short pendingKeepAliveError = 0;
  bool cancellableLoop = false;
  bool cancelRequested = false;
  bool controlsDisabled = false;  // a transfer command of the engine runs
  bool drivePending = false;      // a drive change waits for the running command

  std::string clientPattern;
  std::string serverPattern;
  // The full names of a selection longer than its edit holds; empty when
  // the edit's own text counts.
  std::string clientSelection;
  std::string serverSelection;

  // While a listing fills a list.
  bool clientPathSeen = false;
  bool serverPathSeen = false;
  bool serverListDetailed = false;
  bool serverColumnsFilled = false;
  bool listingCut = false;  // the list refused an entry: it is full
  int serverPathDepth = 0;
  int clientPathDepth = 0;

  std::string lastMenuHelp;
};

// The one main window of the program (0 when none is open).
MainWindow* mainWindow();
MainWindow* mainWindowOf(HWND window);

// Makes the window for a record without a loop of its own (tests,
// pictures): the caller pumps messages. The window, 0 when it could not be
// made. The program runs it with runMainWindow (lifecycle.h).
HWND createMainWindow(MainWindowRecord& record);

// Helpers the commands share.
std::string dialogText(HWND window, int id);
void setDialogText(HWND window, int id, const std::string& text);
std::string loadText(const MainWindow& w, int id);
// String `id` formatted by the controls library's formatter: 16-bit
// numbers, LONG for 32-bit ones, texts as arguments.
inline constexpr size_t kFormattedSize = 1100;
template <typename... A>
std::string formatString(const MainWindow& w, int id, A... args) {
  char out[kFormattedSize] = "";
  _QWSPRINTF(w.module, 0, out, int(id), args...);
  return out;
}
// The hourglass, counted: each long action raises it once.
void raiseHourglass();
void lowerHourglass();
struct Hourglass {
  Hourglass() { raiseHourglass(); }
  ~Hourglass() { lowerHourglass(); }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;
};

// The host's screen saver stays off while a person waits on a connection
// command or a transfer; the hold ends with the scope.
struct ScreenSaverHold {
  ScreenSaverHold() { PlatformHoldScreenSaver(TRUE); }
  ~ScreenSaverHold() { PlatformHoldScreenSaver(FALSE); }
  ScreenSaverHold(const ScreenSaverHold&) = delete;
  ScreenSaverHold& operator=(const ScreenSaverHold&) = delete;
};

}  // namespace ftpwin
