// Filling the two panes and moving between directories on either side.
#include <cstring>

#include "commands/commands.h"
#include "commands/file_names.h"
#include "ftpwin_strings.h"
#include "main_window/main_window_ids.h"
#include "main_window/window_parts.h"

namespace ftpwin {

namespace {

// A listing that asks to be read again more often than this gives up: the
// server type cannot be settled by reading its listing.
constexpr int kMaxListingPasses = 3;
constexpr WORD kModeView = FTPDIRECTORY_VIEW;
constexpr WORD kModeFiles = FTPDIRECTORY_VIEW | FTPDIRECTORY_FILES_ONLY;
constexpr WORD kModeDirectories = FTPDIRECTORY_VIEW | FTPDIRECTORY_DIRECTORIES_ONLY;
constexpr short kDirectoryUnreadableBits = 0x1FFF;
constexpr WORD kPathChanged = 0x200;
constexpr short kDriveNotReady = 3;
constexpr const char* kAllFiles = "*.*";

struct ControlsOff {
  explicit ControlsOff(MainWindow& w) : w_(w) { disableForTransfer(w_, true); }
  ~ControlsOff() {
    if (IsWindow(w_.window)) disableForTransfer(w_, false);
  }
  ControlsOff(const ControlsOff&) = delete;
  ControlsOff& operator=(const ControlsOff&) = delete;
  MainWindow& w_;
};

void resetServerLists(MainWindow& w, bool clearTree) {
  w.serverListStale = false;
  w.serverListDetailed = false;
  w.serverColumnsFilled = false;
  w.listingCut = false;
  w.serverPathSeen = false;
  HWND tree = GetDlgItem(w.window, kIdServerDirList);
  if (clearTree) {
    SendMessage(tree, DIRLIST_REDRAW, 0, 0);
    SendMessage(tree, DIRLIST_RESET, 0, 0);
  }
  HWND list = GetDlgItem(w.window, kIdServerList);
  SendMessage(list, FILELIST_REDRAW, 0, 0);
  SendMessage(list, FILELIST_RESET, 0, 0);
}

short onePass(MainWindow& w, bool filesOnly) {
  const bool tree = FTPGETVALUE(w.session, w.settings, FTPGV_UNIX_STYLE_LISTING) != 0;
  resetServerLists(w, tree && !filesOnly);
  FTPSETVALUE(w.session, w.settings, FTPSV_CANCEL, 0);
  ControlsOff off(w);
  const char* pattern = w.serverPattern.empty() ? nullptr : w.serverPattern.c_str();
  if (!pattern)
    return FTPGETHOSTDIRECTORY(w.session, w.settings, filesOnly ? kModeFiles : kModeView, nullptr, &w.notify);
  if (tree && !filesOnly) {
    short result = FTPGETHOSTDIRECTORY(w.session, w.settings, kModeDirectories, nullptr, &w.notify);
    if (result != 0 && result != FTPERR_UNKNOWN_FORMAT) return result;
  }
  return FTPGETHOSTDIRECTORY(w.session, w.settings, kModeFiles, pattern, &w.notify);
}

void redrawServerLists(MainWindow& w) {
  SendDlgItemMessage(w.window, kIdServerList, FILELIST_REDRAW, 1, 0);
  SendDlgItemMessage(w.window, kIdServerDirList, DIRLIST_REDRAW, 1, 0);
}

}  // namespace

short listServerDirectory(MainWindow& w, bool filesOnly) {
  if (FTPGETVALUE(w.session, w.settings, FTPGV_BUSY)) return FTPERR_IN_PROGRESS;
  w.loginInProgress = false;
  Hourglass hourglass;
  short result = 0;
  bool unknownFormat = false;
  int passes = 0;
  do {
    result = onePass(w, filesOnly);
    unknownFormat = unknownFormat || result == FTPERR_UNKNOWN_FORMAT;
  } while ((result == FTPDIRECTORY_REPEAT || result == FTPERR_UNKNOWN_FORMAT) && ++passes < kMaxListingPasses &&
           IsWindow(w.window));
  if (!IsWindow(w.window)) return result;
  redrawServerLists(w);
  const bool undetermined = result == FTPDIRECTORY_REPEAT || result == FTPERR_UNKNOWN_FORMAT;
  if (result == 0 || result == FTPERR_CANCELLED || undetermined) {
    setServerColumns(w);
    w.serverListShown = true;
  } else {
    showError(w, kStrServerListFailed, result);
    if ((result & kDirectoryUnreadableBits) != FTPERR_DIRECTORY_UNREADABLE) w.serverListShown = false;
  }
  if (undetermined) {
    // The listing kept asking for another pass: show what came and say so.
    setDialogText(w.window, kIdServerType, loadText(w, kStrTypeUndetermined));
    showTemporaryMessage(w, loadText(w, kStrTypeUndetermined));
  } else if (unknownFormat && w.serverNameChanged) {
    w.serverNameChanged = false;
  }
  if (w.listingCut) showTemporaryMessage(w, loadText(w, kStrListingCut));
  updateMenuState(w);
  return undetermined ? short(0) : result;
}

short listClientDirectory(MainWindow& w) {
  return runFileOperation(w, 0, kSideClient | kAllWhenEmpty, FileOperation::ListClient);
}

void enterClientNames(MainWindow& w) {
  w.clientPattern = dialogText(w.window, kIdClientNames);
  runFileOperation(w, 0, kSideClient | kAllWhenEmpty, FileOperation::ListClient);
}

void changeServerDirectoryFromTree(MainWindow& w) {
  HWND tree = GetDlgItem(w.window, kIdServerDirList);
  const int level = int(SendMessage(tree, DIRLIST_GETSELLEVEL, 0, 0));
  char name[FILELIST_MAX_STRING + 1] = "";
  if (level < 0 || SendMessage(tree, DIRLIST_GETSELNAME, sizeof name, reinterpret_cast<LPARAM>(name)) < 0) return;
  short result = FTPSETHOSTPATH(w.session, w.settings, short(level), name, &w.notify);
  if (result & kPathChanged) result = 0;
  if (result) {
    showError(w, kStrServerListFailed, result);
    if (FTPHOSTALIVE(w.session, w.settings, &w.notify)) w.serverListShown = false;
    relayout(w);
    return;
  }
  w.serverPattern.clear();
  setDialogText(w.window, kIdServerNames, "");
  listServerDirectory(w, false);
  relayout(w);
}

void changeServerDirectoryFromNames(MainWindow& w) {
  const std::string text = dialogText(w.window, kIdServerNames);
  std::vector<char> directory(text.size() + 3), wildcard(text.size() + 3);
  FTPSPLITDIRWILD(w.session, w.settings, 1, text.c_str(), directory.data(), wildcard.data(), &w.notify);
  const bool changesDirectory = directory[0] != '\0';
  if (changesDirectory) {
    short result = FTPSETHOSTPATH(w.session, w.settings, FTPPATH_COMPLETE, directory.data(), &w.notify);
    if (result & kPathChanged) result = 0;
    if (result) {
      showError(w, kStrServerListFailed, result);
      if (FTPHOSTALIVE(w.session, w.settings, &w.notify)) w.serverListShown = false;
      relayout(w);
      return;
    }
  }
  w.serverPattern = wildcard.data();
  setDialogText(w.window, kIdServerNames, w.serverPattern);
  listServerDirectory(w, !changesDirectory);
  relayout(w);
}

void changeClientDirectoryFromTree(MainWindow& w) {
  if (FTPGETVALUE(w.session, w.settings, FTPGV_BUSY)) {
    showError(w, 0, FTPERR_IN_PROGRESS);
    return;
  }
  SendDlgItemMessage(w.window, kIdClientDirList, DIRLIST_CHANGEDIR, 1, 0);
  setDialogText(w.window, kIdClientNames, "");
  w.clientPattern.clear();
  SendDlgItemMessage(w.window, kIdDriveList, DRVLIST_FILL, 0, 0);
  listClientDirectory(w);
}

void changeDrive(MainWindow& w) {
  w.drivePending = false;
  if (FTPGETVALUE(w.session, w.settings, FTPGV_BUSY)) {
    w.drivePending = true;
    SetTimer(w.window, kTimerDriveRetry, kRetryMs, nullptr);
    return;
  }
  const int drive = int(SendDlgItemMessage(w.window, kIdDriveList, DRVLIST_GETDRIVE, 0, 0));
  if (drive < 0) return;
  const char path[] = {char('A' + drive), ':', '\0'};
  if (!QFILESETPATH(path)) {
    const short error = QFILEERRORVAL();
    if (error == kDriveNotReady) {
      SendDlgItemMessage(w.window, kIdClientList, FILELIST_RESET, 0, 0);
      SendDlgItemMessage(w.window, kIdClientDirList, DIRLIST_RESET, 0, 0);
      return;
    }
    char text[FTPSTAT_TEXT_SIZE] = "";
    QFILEERRORSTRING(error, text, sizeof text);
    showMessage(w, text);
    SendDlgItemMessage(w.window, kIdDriveList, DRVLIST_FILL, 0, 0);
    return;
  }
  setDialogText(w.window, kIdClientNames, "");
  w.clientPattern.clear();
  listClientDirectory(w);
}

void refreshDirectory(MainWindow& w) {
  if (w.busy) return;
  Hourglass hourglass;
  const bool command = w.settings->enums[FTPE_WINDOW_VIEW] == kViewCommand;
  const WORD side = w.settings->loggedIn ? chooseSide(w, kStrAskRefresh) : kSideClient;
  if (side == kSideClient) {
    if (command) {
      FTPDOCOMMAND(w.session, w.settings, 1, "ldir", &w.notify);
      return;
    }
    if (dialogText(w.window, kIdClientNames).find_first_not_of(' ') == std::string::npos) w.clientPattern.clear();
    listClientDirectory(w);
  } else if (side == kSideServer) {
    if (command) {
      FTPDOCOMMAND(w.session, w.settings, 1, "dir", &w.notify);
      return;
    }
    if (dialogText(w.window, kIdServerNames).find_first_not_of(' ') == std::string::npos) w.serverPattern.clear();
    listServerDirectory(w, false);
    relayout(w);
  }
}

}  // namespace ftpwin
