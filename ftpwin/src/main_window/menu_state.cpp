// Which menu items, toolbar buttons and buttons are usable, and which are
// checked, after every command and every change of a file-names edit.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "ftpwin_strings.h"
#include "main_window/layout.h"
#include "main_window/main_window_ids.h"
#include "main_window/window_parts.h"

namespace ftpwin {

namespace {

// The menus a file operation grays: File, Edit, View, Connection, Options.
constexpr int kMenusGrayedByTransfers = 5;

void enableItem(HMENU menu, int id, bool enabled) {
  EnableMenuItem(menu, UINT(id), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void checkItem(HMENU menu, int id, bool checked) {
  CheckMenuItem(menu, UINT(id), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

HWND toolButton(const MainWindow& w, int command) { return GetDlgItem(GetDlgItem(w.window, kIdToolbar), command); }

void grayTool(const MainWindow& w, int command, bool grayed) {
  SendMessage(toolButton(w, command), PALBTN_SETGRAYED, grayed ? 1 : 0, 0);
}

void checkTool(const MainWindow& w, int command, bool checked) {
  SendMessage(toolButton(w, command), PALBTN_SETCHECK, checked ? 1 : 0, 0);
}

bool commandView(const MainWindow& w) { return w.settings->enums[FTPE_WINDOW_VIEW] == kViewCommand; }

bool hasText(const MainWindow& w, int id) { return GetWindowTextLength(GetDlgItem(w.window, id)) > 0; }

// The server's listing lacks a column that an item needs.
bool serverColumnMissing(const MainWindow& w, WORD value) {
  if (w.settings->booleans[FTPB_FILENAMES_ONLY]) return true;
  return w.settings->loggedIn && !FTPGETVALUE(w.session, w.settings, value);
}

void serverColumnItems(const MainWindow& w, HMENU menu) {
  const int sizeItem = kCmdServerSize, dateItem = kCmdServerSize + 1, attributesItem = kCmdServerSize + 2;
  enableItem(menu, sizeItem, !serverColumnMissing(w, FTPGV_SIZE_COLUMN));
  enableItem(menu, dateItem, !serverColumnMissing(w, FTPGV_DATE_COLUMN));
  enableItem(menu, attributesItem, !serverColumnMissing(w, FTPGV_ATTR_COLUMN));
  enableItem(menu, kCmdSortServerSize, !serverColumnMissing(w, FTPGV_SIZE_SORTABLE));
  enableItem(menu, kCmdSortServerSize + 1, !serverColumnMissing(w, FTPGV_DATE_SORTABLE));
}

}  // namespace

void updateMenuState(MainWindow& w) {
  HMENU menu = GetMenu(w.window);
  const bool clientNames = hasText(w, kIdClientNames) && !commandView(w);
  const bool serverNames = w.settings->loggedIn && hasText(w, kIdServerNames) && !commandView(w);
  const bool operating = w.fileOperations > 0 || w.controlsDisabled;
  const bool either = (clientNames || serverNames) && !operating;
  for (int id : {kCmdInformation, kCmdPreview, kCmdDelete}) enableItem(menu, id, either);
  for (int id : {kToolPreview, kToolInformation, kToolDelete}) grayTool(w, id, !either);
  const bool put = w.settings->loggedIn && clientNames && !operating;
  const bool get = serverNames && !operating;
  enableItem(menu, kCmdPut, put);
  enableItem(menu, kCmdGet, get);
  grayTool(w, kToolPut, !put);
  grayTool(w, kToolGet, !get);
  grayTool(w, kToolCancel, !FTPGETVALUE(w.session, w.settings, FTPGV_BUSY_SHOWN) && !w.cancellableLoop);
  serverColumnItems(w, menu);
  enableItem(menu, kCmdPassthrough, w.settings->texts[FTPS_PASSTHROUGH_SERVERNAME][0] != '\0');
  checkItem(menu, kCmdPassthrough, w.settings->booleans[FTPB_USE_PASSTHROUGH_SERVER]);
  enableItem(menu, kCmdViewSplit, !w.splitUnavailable);
  grayTool(w, kToolSplit, w.splitUnavailable);
}

void updateChecks(MainWindow& w) {
  HMENU menu = GetMenu(w.window);
  // The view the window shows: a value it does not know shows as normal.
  const char view = shownView(w);
  const int views[] = {kViewNormal, kViewCommand, kViewSplit};
  for (int i = 0; i < 3; ++i) {
    checkItem(menu, kCmdViewNormal + i, view == views[i]);
    checkTool(w, kToolNormal + i, view == views[i]);
  }
  // Client and server sort items run size, date, name, type; the orders
  // are name 0, date 1, size 2, type 3.
  const WORD orderOfItem[] = {2, 1, 0, 3};
  for (int i = 0; i < 4; ++i) {
    checkItem(menu, kCmdSortClientSize + i, w.settings->enums[FTPE_CLIENT_SORT_ORDER] == orderOfItem[i]);
    checkItem(menu, kCmdSortServerSize + i, w.settings->enums[FTPE_SERVER_SORT_ORDER] == orderOfItem[i]);
  }
  const int clientColumns[] = {FTPB_SHOW_CLIENT_SIZE, FTPB_SHOW_CLIENT_DATE, FTPB_SHOW_CLIENT_ATTRIBUTES};
  const int serverColumns[] = {FTPB_SHOW_SERVER_SIZE, FTPB_SHOW_SERVER_DATE, FTPB_SHOW_SERVER_ATTRIBUTES};
  for (int i = 0; i < 3; ++i) {
    checkItem(menu, kCmdClientSize + i, w.settings->booleans[clientColumns[i]]);
    checkItem(menu, kCmdServerSize + i, w.settings->booleans[serverColumns[i]]);
  }
  const char methods[] = {'A', 'I', 'L'};
  const char dispositions[] = {'C', 'A', 'D'};
  for (int i = 0; i < 3; ++i) {
    const bool method = w.settings->enums[FTPE_TRANSFER_METHOD] == methods[i];
    checkItem(menu, kCmdAscii + i, method);
    checkTool(w, kToolAscii + i, method);
    checkItem(menu, kCmdDispositionCancel + i, w.settings->enums[FTPE_TRANSFER_DISPOSITION] == dispositions[i]);
  }
  updateMethodField(w);
}

void rewriteOpenItem(MainWindow& w) {
  // "O&pen" and the server name, or "..." without one.
  const char* name = w.settings->texts[FTPS_SERVERNAME];
  std::string text = "O&pen";
  text += name[0] ? std::string(" ") + name : std::string("...");
  ModifyMenu(GetMenu(w.window), kCmdConnect, MF_BYCOMMAND | MF_STRING, kCmdConnect, text.c_str());
}

void updateCaption(MainWindow& w) {
  std::string caption = loadText(w, kStrProductName) + " - ";
  std::string server = w.settings->hostName;
  const std::string user = w.settings->userName;
  if (w.settings->loggedIn && !user.empty() && strcasecmp(user.c_str(), "anonymous") != 0) server += " (" + user + ")";
  if (w.settings->connected && IsIconic(w.window)) caption += server;
  else if (const std::string file = w.record->settingsFile; !file.empty()) {
    const size_t slash = file.find_last_of("\\/:");
    caption += slash == std::string::npos ? file : file.substr(slash + 1);
  } else caption += loadText(w, kStrUntitled);
  char now[FTPSTAT_TEXT_SIZE] = "";
  GetWindowText(w.window, now, sizeof now);
  if (caption != now) SetWindowText(w.window, caption.c_str());
  std::string group = loadText(w, kStrServerGroup);
  if (w.settings->connected) group += " - " + server;
  setDialogText(w.window, kIdServerGroup, group);
}

void refreshLoginFields(MainWindow& w) {
  FTPSETTINGS& s = *w.settings;
  const bool anonymous = s.booleans[FTPB_ANONYMOUS];
  CheckDlgButton(w.window, kIdAnonymous, anonymous ? BST_CHECKED : BST_UNCHECKED);
  if (anonymous) std::snprintf(s.texts[FTPS_USERNAME], sizeof s.texts[FTPS_USERNAME], "%s", "anonymous");
  setDialogText(w.window, kIdServerName, s.texts[FTPS_SERVERNAME]);
  setDialogText(w.window, kIdUserName, s.texts[FTPS_USERNAME]);
  HWND password = GetDlgItem(w.window, kIdPassword);
  // The e-mail address of an anonymous login is shown; a password never.
  SendMessage(password, EM_SETPASSWORDCHAR, anonymous ? 0 : '*', 0);
  setDialogText(w.window, kIdPassword, anonymous ? s.texts[FTPS_EMAIL_ADDRESS] : s.texts[FTPS_PASSWORD]);
  InvalidateRect(password, nullptr, TRUE);
  std::string via;
  if (s.booleans[FTPB_USE_PASSTHROUGH_SERVER] && s.texts[FTPS_PASSTHROUGH_SERVERNAME][0]) {
    via = formatString(w, kStrVia, s.texts[FTPS_PASSTHROUGH_SERVERNAME]);
  }
  setDialogText(w.window, kIdPassthroughInfo, via);
  EnableWindow(GetDlgItem(w.window, kIdUserName), !anonymous && layoutEntry(w, kIdUserName)->shown);
  EnableWindow(GetDlgItem(w.window, kIdAnonymousList), anonymous && !s.connected && layoutEntry(w, kIdUserName)->shown);
}

void setConnectionMenus(MainWindow& w) {
  HMENU menu = GetMenu(w.window);
  const bool loggedIn = w.settings->loggedIn, connected = w.settings->connected;
  HWND open = GetDlgItem(w.window, kIdOpen);
  enableItem(menu, kCmdConnect, !connected);
  enableItem(menu, kCmdClose, loggedIn || w.loginInProgress);
  enableItem(menu, kCmdDisconnect, connected);
  enableItem(menu, kCmdNew, !connected || loggedIn);
  enableItem(menu, kCmdOpenSettings, !connected || loggedIn);
  SendMessage(open, BM_SETSTYLE, connected ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON, TRUE);
  EnableWindow(open, !connected);
  EnableWindow(GetDlgItem(w.window, kIdClose), loggedIn || w.loginInProgress);
  if (!connected) w.serverListShown = false;
  updateMenuState(w);
  DrawMenuBar(w.window);
}

void disableForTransfer(MainWindow& w, bool disable) {
  w.controlsDisabled = disable;
  HMENU menu = GetMenu(w.window);
  for (int i = 0; i < kMenusGrayedByTransfers; ++i)
    EnableMenuItem(menu, UINT(i), MF_BYPOSITION | (disable ? MF_GRAYED : MF_ENABLED));
  DrawMenuBar(w.window);
  for (int id : {kIdClientNames, kIdClientList, kIdClientDirList, kIdDriveList, kIdServerNames, kIdServerList,
                 kIdServerDirList, kIdAnonymousList}) {
    const LayoutEntry* e = layoutEntry(w, id);
    EnableWindow(GetDlgItem(w.window, id), !disable && e && e->shown);
  }
  if (disable) EnableWindow(GetDlgItem(w.window, kIdClose), w.settings->loggedIn);
  for (int id : {kToolAscii, kToolBinary, kToolTenex, kToolRefresh}) grayTool(w, id, disable);
  if (!disable) relayout(w);
  updateMenuState(w);
}

void setCancelEnabled(MainWindow& w, bool enabled) {
  grayTool(w, kToolCancel, !enabled);
  enableItem(GetMenu(w.window), kCmdCancel, enabled);
}

void setCloseEnabled(MainWindow& w, bool enabled) {
  EnableWindow(GetDlgItem(w.window, kIdClose), enabled);
  enableItem(GetMenu(w.window), kCmdClose, enabled);
}

void updateServerTypeText(MainWindow& w) {
  char name[FTPSTAT_TEXT_SIZE] = "";
  if (w.settings->loggedIn) FTPHOSTNAME(w.session, w.settings, name, sizeof name);
  setDialogText(w.window, kIdServerType, name);
}

}  // namespace ftpwin
