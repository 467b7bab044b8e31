// Listing the client directory into the client pane: the client pattern's
// names, of which only the first may carry a directory to move to.
#include "commands/operation.h"
#include "ftpwin_strings.h"
#include "main_window/main_window_ids.h"
#include "main_window/window_parts.h"

namespace ftpwin {

namespace {

constexpr const char* kAllFiles = "*.*";
constexpr WORD kFirstMode = FTPLOCALDIR_TREE;
constexpr WORD kLaterMode = FTPLOCALDIR_TREE | FTPLOCALDIR_NO_DIRECTORIES;

void clearClientLists(MainWindow& w) {
  HWND list = GetDlgItem(w.window, kIdClientList), tree = GetDlgItem(w.window, kIdClientDirList);
  SendMessage(list, FILELIST_REDRAW, 0, 0);
  SendMessage(list, FILELIST_RESET, 0, 0);
  SendMessage(tree, DIRLIST_REDRAW, 0, 0);
  SendMessage(tree, DIRLIST_RESET, 0, 0);
  w.clientPathSeen = false;
  w.listingCut = false;
}

void redrawClientLists(MainWindow& w) {
  SendDlgItemMessage(w.window, kIdClientList, FILELIST_REDRAW, 1, 0);
  SendDlgItemMessage(w.window, kIdClientDirList, DIRLIST_REDRAW, 1, 0);
}

short fileLibraryError(MainWindow& w) {
  char text[FTPSTAT_TEXT_SIZE] = "";
  QFILEERRORSTRING(QFILEERRORVAL(), text, sizeof text);
  showMessage(w, text);
  return kStoppedQuietly;
}

}  // namespace

short listClient(OperationRun& run) {
  MainWindow& w = run.w;
  if (FTPGETVALUE(w.session, w.settings, FTPGV_BUSY)) return FTPERR_IN_PROGRESS;
  std::string text = w.clientPattern;
  if (text.find_first_not_of(" ,") == std::string::npos) {
    if (!(run.sides & kAllWhenEmpty)) return 0;
    text = kAllFiles;
  }
  const ParsedNames parsed = parseFileNames(text);
  if (parsed.fault != NamesFault::None) return FTPERR_UNTERMINATED_QUOTE;
  bool changedDirectory = false;
  short result = 0;
  for (size_t i = 0; i < parsed.names.size() && result == 0; ++i) {
    std::string pattern = parsed.names[i].text;
    const size_t cut = pattern.find_last_of("\\:");
    if (cut != std::string::npos) {
      if (i != 0) {
        showStringMessage(w, kStrPathFirst);
        return kStoppedQuietly;
      }
      std::string directory = pattern.substr(0, cut + 1);
      if (directory.size() > 1 && directory.back() == '\\' && directory[directory.size() - 2] != ':')
        directory.pop_back();
      if (!QFILESETPATH(directory.c_str())) return fileLibraryError(w);
      SendDlgItemMessage(w.window, kIdDriveList, DRVLIST_FILL, 0, 0);
      changedDirectory = true;
      pattern = pattern.substr(cut + 1);
    }
    if (pattern.empty()) pattern = kAllFiles;
    if (i == 0) clearClientLists(w);
    result = FTPGETLOCALDIRECTORY(w.session, w.settings, i == 0 ? kFirstMode : kLaterMode, pattern.c_str(), &w.notify);
  }
  redrawClientLists(w);
  setClientColumns(w);
  if (changedDirectory) {
    const std::string names = dialogText(w.window, kIdClientNames);
    const size_t cut = names.find_last_of("\\:");
    if (cut != std::string::npos) setDialogText(w.window, kIdClientNames, names.substr(cut + 1));
    w.clientPattern = dialogText(w.window, kIdClientNames);
  }
  if (w.listingCut) showTemporaryMessage(w, loadText(w, kStrListingCut));
  return result;
}

}  // namespace ftpwin
