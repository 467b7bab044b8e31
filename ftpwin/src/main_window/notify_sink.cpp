// What the engine tells the main window: output lines for the command
// window, status texts, listing entries for the two panes and the events of
// the session. Every text here may come from the server: it is shown as
// text, never used as a format.
#include <cstring>

#include "commands/commands.h"
#include "ftpwin_strings.h"
#include "main_window/main_window_ids.h"
#include "main_window/window_parts.h"

namespace ftpwin {

namespace {

constexpr WORD kLastOutputKind = 7;
constexpr WORD kCloseDisabled = 38;
constexpr WORD kCloseEnabled = 39;
constexpr WORD kTemporaryMessage = 24;

const char* textOf(void* data) { return data ? static_cast<const char*>(data) : ""; }

int sortPosition(const MainWindow& w, bool server) {
  const WORD order = server ? w.settings->enums[FTPE_SERVER_SORT_ORDER] : w.settings->enums[FTPE_CLIENT_SORT_ORDER];
  const bool exact = server && FTPGETVALUE(w.session, w.settings, FTPGV_CASE_SENSITIVE_NAMES);
  switch (order) {
    case 1: return FILELIST_SORT_NEWEST;
    case 2: return FILELIST_SORT_LARGEST;
    case 3: return exact ? FILELIST_SORT_TYPE : FILELIST_SORT_TYPE_NOCASE;
    default: return exact ? FILELIST_SORT_NAME : FILELIST_SORT_NAME_NOCASE;
  }
}

void addFile(MainWindow& w, bool server, const FTPDIRITEM& item) {
  const FTPDIRENTRY& e = item.entry;
  HWND list = GetDlgItem(w.window, server ? kIdServerList : kIdClientList);
  const int added = FILELISTADDITEM2(list, sortPosition(w, server), e.flags, e.name, e.typeText, e.sizeText, e.dateText,
                                     e.timeText, e.attributes, e.size, e.dateKey, 0);
  if (added < 0) w.listingCut = true;
  if (!server) return;
  if (item.details) w.serverListDetailed = true;
  if (e.sizeText[0] || e.dateText[0] || e.attributes[0]) w.serverColumnsFilled = true;
}

void addTreeEntry(MainWindow& w, bool server, const FTPDIRITEM& item) {
  HWND tree = GetDlgItem(w.window, server ? kIdServerDirList : kIdClientDirList);
  const bool pathSeen = server ? w.serverPathSeen : w.clientPathSeen;
  DIRLISTADDITEM(tree, pathSeen ? DIRLIST_SORTED_NOCASE : DIRLIST_AT_END, item.level, item.entry.name);
}

void setPath(MainWindow& w, bool server, const FTPDIRITEM& item) {
  setDialogText(w.window, server ? kIdServerPath : kIdClientPath, item.entry.name);
  HWND tree = GetDlgItem(w.window, server ? kIdServerDirList : kIdClientDirList);
  SendMessage(tree, DIRLIST_SETCURRENT, item.level, 0);
  (server ? w.serverPathDepth : w.clientPathDepth) = item.level + 1;
  (server ? w.serverPathSeen : w.clientPathSeen) = true;
}

// The data is a number, not a text: 1 when only the contents changed.
constexpr uintptr_t kContentsOnly = 1;

void serverChanged(MainWindow& w, void* data) {
  if (w.settings->loggedIn) w.serverListStale = true;
  if (reinterpret_cast<uintptr_t>(data) != kContentsOnly) {
    w.serverPattern.clear();
    setDialogText(w.window, kIdServerNames, "");
  }
  if (w.fileOperations > 0 || w.settings->enums[FTPE_WINDOW_VIEW] == kViewCommand) return;
  // While the engine still runs the command that changed it, the listing
  // waits for the command's end (the window lists what is stale then).
  if (FTPGETVALUE(w.session, w.settings, FTPGV_BUSY)) return;
  if (w.settings->booleans[FTPB_AUTO_SERVER_UPDATE]) listServerDirectory(w, false);
  else w.serverListShown = false;
  relayout(w);
}

void loggedIn(MainWindow& w) {
  setConnectionMenus(w);
  updateCaption(w);
  updateServerTypeText(w);
  // The login is still running: the listing follows when it returns.
  if (w.settings->booleans[FTPB_AUTO_SERVER_UPDATE]) {
    w.serverPattern.clear();
    w.serverListStale = true;
  }
  relayout(w);
}

// The data is a flag: set when the connection went while in use.
void disconnected(MainWindow& w, void* flag) {
  setConnectionMenus(w);
  updateCaption(w);
  w.serverListShown = false;
  relayout(w);
  w.serverPattern.clear();
  setDialogText(w.window, kIdServerNames, "");
  setDialogText(w.window, kIdServerPath, "");
  if (flag) {
    char text[FTPSTAT_TEXT_SIZE] = "";
    FTPGETERRORSTRING(w.session, FTPERR_SESSION_STOPPED, text, sizeof text);
    showMessage(w, text);
  }
}

void operationBegan(MainWindow& w, bool began) {
  setCancelEnabled(w, began);
  if (w.loginInProgress) setCloseEnabled(w, began);
}

constexpr WORD kServerNamesText = 12;
constexpr WORD kClientNamesText = 17;

bool listingCode(MainWindow& w, WORD code, void* data) {
  if (code == kServerNamesText || code == kClientNamesText) {
    setDialogText(w.window, code == kServerNamesText ? kIdServerNames : kIdClientNames, textOf(data));
    return true;
  }
  const FTPDIRITEM* item = static_cast<const FTPDIRITEM*>(data);
  if (!item) return code >= FTPN_SERVER_CURRENT && code <= kClientNamesText;
  switch (code) {
    case FTPN_SERVER_CURRENT: setPath(w, true, *item); return true;
    case FTPN_SERVER_TREE: addTreeEntry(w, true, *item); return true;
    case FTPN_SERVER_FILE: addFile(w, true, *item); return true;
    case FTPN_CLIENT_CURRENT: setPath(w, false, *item); return true;
    case FTPN_CLIENT_TREE: addTreeEntry(w, false, *item); return true;
    case FTPN_CLIENT_FILE: addFile(w, false, *item); return true;
    default: return false;
  }
}

void sessionCode(MainWindow& w, WORD code, void* data) {
  HWND command = GetDlgItem(w.window, kIdCommandWindow);
  const char* text = textOf(data);
  switch (code) {
    case FTPN_SCROLL_SPEED_CHANGED:
      SendMessage(command, FTPCWND_SET_SCROLL_BATCH, w.settings->numbers[FTPNUM_SCROLL_SPEED], 0);
      break;
    case FTPN_FINISHED: SendMessage(command, FTPCWND_COMMAND_FINISHED, 0, 0); break;
    case FTPN_STATUS_FINAL: setStatusText(w, FTPSTAT_AREA_MAIN, text); break;
    case FTPN_STATUS_PROGRESS: setStatusText(w, FTPSTAT_AREA_MAIN, text); break;
    case FTPN_TICK:
      SendDlgItemMessage(w.window, kIdStatusLine, FTPSTAT_APPENDAREATEXT, FTPSTAT_AREA_MAIN,
                         reinterpret_cast<LPARAM>(text));
      break;
    case kTemporaryMessage: showTemporaryMessage(w, text); break;
    case FTPN_CLIENT_CHANGED:
      setDialogText(w.window, kIdClientNames, "");
      w.clientPattern.clear();
      listClientDirectory(w);
      break;
    case FTPN_SERVER_CHANGED: serverChanged(w, data); break;
    case FTPN_LOGGED_IN: loggedIn(w); break;
    case FTPN_CONNECTED:
      setConnectionMenus(w);
      updateCaption(w);
      relayout(w);
      break;
    case FTPN_DROPPED: disconnected(w, data); break;
    case FTPN_TRANSFER_METHOD_CHANGED: updateChecks(w); break;
    case FTPN_DISPOSITION_CHANGED: updateChecks(w); break;
    case FTPN_STARTED: operationBegan(w, true); break;
    case FTPN_ENDED: operationBegan(w, false); break;
    case FTPN_TRANSFER_COMMAND_STARTED: disableForTransfer(w, true); break;
    case FTPN_TRANSFER_COMMAND_ENDED: disableForTransfer(w, false); break;
    case FTPN_SORT_ORDER_CHANGED: InvalidateRect(GetDlgItem(w.window, kIdServerList), nullptr, TRUE); break;
    case FTPN_LOGIN_SETTINGS_CHANGED: refreshLoginFields(w); break;
    case kCloseDisabled: setCloseEnabled(w, false); break;
    case kCloseEnabled:
      setCloseEnabled(w, true);
      if (w.loginInProgress) SetFocus(GetDlgItem(w.window, kIdClose));
      break;
    default: break;
  }
}

}  // namespace

void notificationSink(HWND window, WORD code, WORD, void* data) {
  MainWindow* w = mainWindowOf(window);
  if (!w) return;
  if (code <= kLastOutputKind && code != 0) {
    if (data) SendDlgItemMessage(window, kIdCommandWindow, FTPCWND_ADD_LINE, code, reinterpret_cast<LPARAM>(data));
    return;
  }
  if (code == 0) return;
  if (listingCode(*w, code, data)) return;
  sessionCode(*w, code, data);
}

}  // namespace ftpwin
