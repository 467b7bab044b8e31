// WM_COMMAND of the main window: menu items, toolbar buttons and the
// notifications of its controls.
#include <strings.h>

#include <cstdio>

#include "commands/commands.h"
#include "ftpwin_strings.h"
#include "main_window/main_window_ids.h"
#include "main_window/settings_menu.h"
#include "main_window/window_parts.h"

namespace ftpwin {

namespace {

// The dialog manager sends IDOK for the Enter key when there is no default button, and IDCANCEL
// for Escape, so both keys arrive as ordinary commands.
constexpr int kEnter = IDOK;
constexpr int kEscape = IDCANCEL;
constexpr WORD kOrderName = 0, kOrderDate = 1, kOrderSize = 2, kOrderType = 3;
constexpr int kSplitMoved = FTPSPLIT_DRAGEND;
constexpr int kTreeDoubleClick = 2;

bool running(const MainWindow& w) { return FTPGETVALUE(w.session, w.settings, FTPGV_BUSY) != 0; }

// There are two independent ways to stop, and one call may use both. A loop that marked itself
// cancellable gets a flag to find, while the session is told only when it reports
// FTPGV_BUSY_SHOWN.
void cancel(MainWindow& w) {
  if (w.cancellableLoop) w.cancelRequested = true;
  if (FTPGETVALUE(w.session, w.settings, FTPGV_BUSY_SHOWN)) FTPSETVALUE(w.session, w.settings, FTPSV_CANCEL, 1);
}

void typedCommand(MainWindow& w) {
  HWND command = GetDlgItem(w.window, kIdCommandWindow);
  // The busy test comes before FTPCWND_TAKE_LINE, so a refused command is never taken out of the
  // command window.
  if (running(w)) {
    MessageBeep(0);
    showTemporaryMessage(w, loadText(w, kStrCommandInProgress));
    return;
  }
  // One byte beyond the limit holds the terminator, and the empty start leaves a valid string if
  // the control writes nothing.
  char line[kCommandLineLimit + 1] = "";
  SendMessage(command, FTPCWND_TAKE_LINE, sizeof line, reinterpret_cast<LPARAM>(line));
  // Both guards live until the function returns, so they also cover the directory listing that may
  // follow the command.
  Hourglass hourglass;
  ScreenSaverHold awake;
  FTPDOCOMMAND(w.session, w.settings, 1, line, &w.notify);
  if (!IsWindow(w.window)) return;
  SendMessage(command, FTPCWND_SHOW_END, 0, 0);
  // A command that changed the server directory leaves the pane stale.
  const bool commandView = w.settings->enums[FTPE_WINDOW_VIEW] == kViewCommand;
  if (w.serverListStale && !commandView && w.settings->loggedIn && w.settings->booleans[FTPB_AUTO_SERVER_UPDATE]) {
    listServerDirectory(w, false);
    // relayout works out the server list bits again, so the pane follows the listing style the
    // session reports after the new listing.
    relayout(w);
  }
  updateMenuState(w);
}

// Runs on each EN_CHANGE of the three login fields, so the settings follow the boxes keystroke by
// keystroke, and text set by the program passes through here too.
void copyLoginText(MainWindow& w, int id) {
  FTPSETTINGS& s = *w.settings;
  char text[kLoginTextLimit + 1] = "";
  GetDlgItemText(w.window, id, text, sizeof text);
  if (id == kIdServerName) {
    // The comparison has to come before the copy, which overwrites the old name. It ignores case:
    // going from "host" to "HOST" stores the new spelling but returns before the resets that a
    // different server needs.
    const bool changed = strcasecmp(text, s.texts[FTPS_SERVERNAME]) != 0;
    std::snprintf(s.texts[FTPS_SERVERNAME], sizeof s.texts[FTPS_SERVERNAME], "%s", text);
    if (!changed) return;
    rewriteOpenItem(w);
    w.serverNameChanged = true;
    s.booleans[FTPB_DURARERI_ROZARAR_OV] = 0;
    // With detection on and nobody logged in, the name column and length go back to 0, so values
    // that belonged to the previous server are not kept for the new one.
    if (!s.loggedIn && s.booleans[FTPB_AUTO_DETECT_SERVER])
      s.numbers[FTPNUM_SERVER_NAME_COLUMN] = s.numbers[FTPNUM_SERVER_NAME_LENGTH] = 0;
  } else if (id == kIdUserName) {
    std::snprintf(s.texts[FTPS_USERNAME], sizeof s.texts[FTPS_USERNAME], "%s", text);
  } else {
    // The password box serves two settings. In anonymous mode its text is the email address, and
    // the stored password stays untouched.
    const int field = s.booleans[FTPB_ANONYMOUS] ? FTPS_EMAIL_ADDRESS : FTPS_PASSWORD;
    std::snprintf(s.texts[field], sizeof s.texts[field], "%s", text);
  }
}

// Enter has no fixed meaning in this window: the control with the focus decides. With no focus the
// id is 0, which falls to the default case, where the null test stops it.
void enter(MainWindow& w) {
  const HWND focus = GetFocus();
  const int id = focus ? GetDlgCtrlID(focus) : 0;
  switch (id) {
    case kIdClientNames: enterClientNames(w); break;
    case kIdServerNames: changeServerDirectoryFromNames(w); break;
    case kIdServerName:
    case kIdUserName:
    case kIdPassword:
      if (!w.settings->loggedIn) openConnection(w);
      break;
    default:
      // The focus can sit in a child of the drive list, whose own id matches no case, so the
      // parent is compared instead. Enter then just closes the drop-down.
      if (focus && GetParent(focus) == GetDlgItem(w.window, kIdDriveList))
        SendDlgItemMessage(w.window, kIdDriveList, CB_SHOWDROPDOWN, FALSE, 0);
      break;
  }
}

// Sort items run size, date, name, type.
WORD orderOfItem(int offset) {
  // The menu's order differs from the order codes, hence the table: offset 0 gives 2 (size) and
  // offset 2 gives 0 (name). There is no bounds check here; the range tests in menuCommand keep
  // the offset within 0 to 3 as long as the four sort ids are consecutive.
  constexpr WORD kOrders[] = {kOrderSize, kOrderDate, kOrderName, kOrderType};
  return kOrders[offset];
}

// Takes the ids that are handled by arithmetic on a range, and returns false for the rest so that
// handleCommand can try the next handler.
bool menuCommand(MainWindow& w, int id) {
  if (id >= kCmdSortClientSize && id <= kCmdSortClientType) {
    setClientSort(w, orderOfItem(id - kCmdSortClientSize));
    return true;
  }
  if (id >= kCmdSortServerSize && id <= kCmdSortServerType) {
    setServerSort(w, orderOfItem(id - kCmdSortServerSize));
    return true;
  }
  const int clientColumns[] = {FTPB_SHOW_CLIENT_SIZE, FTPB_SHOW_CLIENT_DATE, FTPB_SHOW_CLIENT_ATTRIBUTES};
  const int serverColumns[] = {FTPB_SHOW_SERVER_SIZE, FTPB_SHOW_SERVER_DATE, FTPB_SHOW_SERVER_ATTRIBUTES};
  // The three column ids must be consecutive and in the order size, date, attributes, because the
  // distance from the first one indexes the array above.
  if (id >= kCmdClientSize && id < kCmdClientSize + 3) {
    toggleColumn(w, clientColumns[id - kCmdClientSize], false);
    return true;
  }
  if (id >= kCmdServerSize && id < kCmdServerSize + 3) {
    toggleColumn(w, serverColumns[id - kCmdServerSize], true);
    return true;
  }
  return false;
}

void setMethod(MainWindow& w, char method) {
  w.settings->enums[FTPE_TRANSFER_METHOD] = WORD(method);
  updateChecks(w);
}

// These letters are separate from the transfer methods: 'A' means append here, but ASCII in
// setMethod.
void setDisposition(MainWindow& w, char disposition) {
  w.settings->enums[FTPE_TRANSFER_DISPOSITION] = WORD(disposition);
  updateChecks(w);
}

// The clipboard message goes to whichever control has the focus. GetFocus may return null or a
// window outside this one, such as a box over it, and then nothing is sent.
void editCommand(MainWindow& w, UINT message) {
  if (HWND focus = GetFocus(); focus && (focus == w.window || IsChild(w.window, focus)))
    SendMessage(focus, message, 0, 0);
}

void toolHelp(MainWindow& w, int command, bool pressed) {
  HWND status = GetDlgItem(w.window, kIdStatusLine);
  // The text is set before help mode is switched on, so the mode never starts with the text of an
  // earlier button. Its string id is the button's id less kToolHelpBase.
  if (pressed) {
    setStatusText(w, FTPSTAT_AREA_HELP, loadText(w, command - kToolHelpBase));
    SendMessage(status, FTPSTAT_HELPMODE, 1, 0);
  } else {
    SendMessage(status, FTPSTAT_HELPMODE, 0, 0);
  }
}

// The side passed on is the source: the server for a get, the client for a put. The command view
// shows no panes to take names from, so it does nothing there. Only a get is tested for a login at
// this point.
void transfer(MainWindow& w, bool get) {
  const char view = char(w.settings->enums[FTPE_WINDOW_VIEW]);
  if (view == kViewCommand || (get && !w.settings->loggedIn)) return;
  runFileOperation(w, 0, get ? kSideServer : kSideClient, FileOperation::Transfer);
  updateMenuState(w);
}

bool toolbarCommand(MainWindow& w, int id, HWND control, int code) {
  if (id < kToolPut || id > kToolSplit) return false;
  // Press and release only switch the help text; the other codes carry out the command. Both must
  // return before the switch, or holding a button down would already run it.
  if (code == PALBTN_PRESSED || code == PALBTN_RELEASED) {
    toolHelp(w, id, code == PALBTN_PRESSED);
    return true;
  }
  // For a drop on a button the control parameter carries the drag handle instead of a window. For
  // a plain click 0 is passed.
  HANDLE drag = code == PALBTN_DROPPED ? HANDLE(control) : HANDLE(0);
  switch (id) {
    case kToolPut: transfer(w, false); break;
    case kToolGet: transfer(w, true); break;
    case kToolAscii: setMethod(w, 'A'); break;
    case kToolBinary: setMethod(w, 'I'); break;
    case kToolTenex: setMethod(w, 'L'); break;
    case kToolPreview: sideCommand(w, FileOperation::Preview, kStrAskPreview, drag); break;
    case kToolInformation: sideCommand(w, FileOperation::Information, kStrAskInformation, drag); break;
    case kToolDelete: sideCommand(w, FileOperation::Delete, kStrAskDelete, drag); break;
    case kToolRefresh: refreshDirectory(w); break;
    case kToolCancel: cancel(w); break;
    case kToolNormal: switchView(w, kViewNormal); break;
    case kToolCommand: switchView(w, kViewCommand); break;
    case kToolSplit: switchView(w, kViewSplit); break;
    default: break;
  }
  return true;
}

void fileListNotice(MainWindow& w, bool server, int code, HANDLE drag) {
  switch (code) {
    case FILELISTN_SELCHANGE: selectionChanged(w, server); break;
    case FILELISTN_DELETE:
      // A delete notice is dropped while the names box of that side is empty.
      if (GetWindowTextLength(GetDlgItem(w.window, server ? kIdServerNames : kIdClientNames)) > 0)
        runFileOperation(w, 0, server ? kSideServer : kSideClient, FileOperation::Delete);
      break;
    case FILELISTN_DROP:
      // Names of the other side arrived: they come over to this side.
      runFileOperation(w, drag, (server ? kSideClient : kSideServer) | kFromDrag, FileOperation::Transfer);
      break;
    default: break;
  }
}

// Returns true for each control it knows, even when the code is of no interest. Otherwise a stray
// notification would travel on through handleCommand and be tried as a menu command.
bool controlNotice(MainWindow& w, int id, HWND control, int code) {
  const HANDLE handle = HANDLE(control);
  switch (id) {
    case kIdCommandWindow:
      if (code == FTPCWND_ENTERED) typedCommand(w);
      // The output's selection can be copied, never cut.
      if (code == FTPCWND_SELECTION || code == FTPCWND_NO_SELECTION)
        EnableMenuItem(GetMenu(w.window), kCmdCut, MF_BYCOMMAND | (code == FTPCWND_SELECTION ? MF_GRAYED : MF_ENABLED));
      return true;
    case kIdSplitBar:
      if (code == kSplitMoved) moveSplit(w);
      return true;
    case kIdClientNames:
    case kIdServerNames:
      // Once the names text changes, the remembered selection no longer describes it, so it is
      // cleared before the menu state is worked out.
      if (code == EN_CHANGE) {
        (id == kIdClientNames ? w.clientSelection : w.serverSelection).clear();
        updateMenuState(w);
      }
      return true;
    case kIdClientList: fileListNotice(w, false, code, handle); return true;
    case kIdServerList: fileListNotice(w, true, code, handle); return true;
    case kIdDropPicture:
      // The picture shows when logged in without a server list, in that list's place, so what is
      // dropped on it comes from the client side.
      if (code == DROPPICN_DROPPED) runFileOperation(w, handle, kSideClient | kFromDrag, FileOperation::Transfer);
      return true;
    case kIdClientDirList:
    case kIdServerDirList:
      if (code == kTreeDoubleClick)
        id == kIdClientDirList ? changeClientDirectoryFromTree(w) : changeServerDirectoryFromTree(w);
      else if (code == DIRLISTN_DROPPED) dropOnDirectory(w, id == kIdServerDirList, handle);
      return true;
    case kIdDriveList:
      if (code == CBN_SELCHANGE) changeDrive(w);
      return true;
    case kIdServerName:
    case kIdUserName:
    case kIdPassword:
      if (code == EN_CHANGE) copyLoginText(w, id);
      // In anonymous mode copyLoginText files this box's text as the email address, so leaving the
      // box writes that setting out. The password is not part of this call.
      if (code == EN_KILLFOCUS && id == kIdPassword)
        FTPWRITECONFIGGLOBAL(w.session, w.settings, FTPCONFIG_TEXTS, FTPS_EMAIL_ADDRESS);
      return true;
    case kIdOpen:
      if (code == BN_CLICKED) openConnection(w);
      return true;
    case kIdAnonymous:
      if (code == BN_CLICKED) {
        // The flag must be set before the fields are refreshed. copyLoginText chooses between
        // address and password by it, so text put into the box under the old flag would land in
        // the wrong setting.
        w.settings->booleans[FTPB_ANONYMOUS] = IsDlgButtonChecked(w.window, kIdAnonymous) == BST_CHECKED;
        refreshLoginFields(w);
        SetFocus(GetDlgItem(w.window, kIdServerName));
      }
      return true;
    case kIdClose:
      if (code != BN_CLICKED) return true;
      // While a login runs, the same button means cancel; enableLoginControls keeps it enabled for
      // that.
      if (w.loginInProgress) {
        cancel(w);
        SetFocus(GetDlgItem(w.window, kIdServerName));
      } else closeCommand(w, true);
      return true;
    default: return false;
  }
}

}  // namespace

// The handlers are asked in turn and the first to return true ends the command. What is left
// reaches the switch, where the menu items repeat toolbar actions with no drag handle.
void handleCommand(MainWindow& w, int id, HWND control, int code) {
  if (toolbarCommand(w, id, control, code)) return;
  if (controlNotice(w, id, control, code)) return;
  if (menuCommand(w, id)) return;
  if (settingsCommand(w, id)) return;
  switch (id) {
    case kEnter: enter(w); break;
    case kEscape:
    // Escape cancels running work and does not close the window.
    case kCmdCancel: cancel(w); break;
    case kCmdGet: transfer(w, true); break;
    case kCmdPut: transfer(w, false); break;
    case kCmdRefresh: refreshDirectory(w); break;
    case kCmdInformation: sideCommand(w, FileOperation::Information, kStrAskInformation, 0); break;
    case kCmdPreview: sideCommand(w, FileOperation::Preview, kStrAskPreview, 0); break;
    case kCmdDelete: sideCommand(w, FileOperation::Delete, kStrAskDelete, 0); break;
    // Posted, so this command returns before WM_CLOSE is handled and the window's state can be
    // deleted.
    case kCmdExit: PostMessage(w.window, WM_CLOSE, 0, 0); break;
    case kCmdCut: editCommand(w, WM_CUT); break;
    case kCmdCopy: editCommand(w, WM_COPY); break;
    case kCmdPaste: editCommand(w, WM_PASTE); break;
    case kCmdViewNormal: switchView(w, kViewNormal); break;
    case kCmdViewCommand: switchView(w, kViewCommand); break;
    case kCmdViewSplit: switchView(w, kViewSplit); break;
    case kCmdConnect: openConnection(w); break;
    case kCmdPassthrough:
      // The setting is flipped first, because both refreshes are meant to show its new value.
      w.settings->booleans[FTPB_USE_PASSTHROUGH_SERVER] = !w.settings->booleans[FTPB_USE_PASSTHROUGH_SERVER];
      refreshLoginFields(w);
      updateMenuState(w);
      break;
    case kCmdAscii: setMethod(w, 'A'); break;
    case kCmdBinary: setMethod(w, 'I'); break;
    case kCmdTenex: setMethod(w, 'L'); break;
    case kCmdDispositionCancel: setDisposition(w, 'C'); break;
    case kCmdDispositionAppend: setDisposition(w, 'A'); break;
    case kCmdDispositionOverwrite: setDisposition(w, 'D'); break;
    default: break;
  }
}

}  // namespace ftpwin
