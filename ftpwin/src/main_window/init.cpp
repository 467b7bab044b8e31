// The main window's first message: the record's notification record, the
// toolbar, the layout table, the lists and the login fields.
#include <platform/shell.h>

#include "commands/commands.h"
#include "main_window/main_window_ids.h"
#include "main_window/radio_marks.h"
#include "main_window/settings_menu.h"
#include "main_window/window_parts.h"

namespace ftpwin {

namespace {

constexpr int kMonochromeBits = 1;

// Comes first in initMainWindow, ahead of the steps that list directories. typedCommand passes
// this structure to the session, and startWindow copies it into the record after initialisation.
void setUpNotify(MainWindow& w) {
  w.notify.window = w.window;
  w.notify.commandWindow = GetDlgItem(w.window, kIdCommandWindow);
  w.notify.callback = notificationSink;
  w.notify.extra = 0;
}

void setUpCommandWindow(MainWindow& w) {
  HWND command = GetDlgItem(w.window, kIdCommandWindow);
  SendMessage(command, FTPCWND_SET_SCROLL_BATCH, w.settings->numbers[FTPNUM_SCROLL_SPEED], 0);
  SendMessage(command, WM_SETFONT, WPARAM(GetStockObject(SYSTEM_FIXED_FONT)), 0);
  SendDlgItemMessage(w.window, kIdStatusLine, FTPSTAT_SET3D, 0, 0);
}

void setUpDropPicture(MainWindow& w) {
  HDC dc = GetDC(w.window);
  // Colour depth is bits per pixel times planes: 1 x 1 is monochrome and swaps the picture, while
  // 1 x 4 gives 4 bits and keeps it.
  const int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
  ReleaseDC(w.window, dc);
  if (bits <= kMonochromeBits) SetDlgItemText(w.window, kIdDropPicture, kHostPictureMono);
}

void limitEdits(MainWindow& w) {
  SendDlgItemMessage(w.window, kIdClientNames, EM_LIMITTEXT, kNamesLimit, 0);
  SendDlgItemMessage(w.window, kIdServerNames, EM_LIMITTEXT, kNamesLimit, 0);
  // The same limit sizes the buffer in copyLoginText, so what a user can type there fits.
  for (int id : {kIdServerName, kIdUserName, kIdPassword})
    SendDlgItemMessage(w.window, id, EM_LIMITTEXT, kLoginTextLimit, 0);
}

void setUpFonts(MainWindow& w) {
  FTPSETVALUE(w.session, w.settings, FTPSV_LIST_SYSTEM_FONT, 0);
  FTPSETVALUE(w.session, w.settings, FTPSV_DIALOG_SYSTEM_FONT, 0);
}

}  // namespace

void initMainWindow(MainWindow& w) {
  setUpNotify(w);
  createToolbarButtons(w);
  // Must run while the controls still stand where the template put them. It also sets
  // splitUnavailable, which the next test reads.
  buildLayout(w);
  if (w.splitUnavailable && w.settings->enums[FTPE_WINDOW_VIEW] == kViewSplit)
    w.settings->enums[FTPE_WINDOW_VIEW] = kViewNormal;
  setRadioMarks(GetMenu(w.window));
  updateCaption(w);
  setConnectionMenus(w);
  setUpCommandWindow(w);
  setUpDropPicture(w);
  limitEdits(w);
  setUpFonts(w);
  setClientColumns(w);
  setServerColumns(w);
  SendDlgItemMessage(w.window, kIdDriveList, DRVLIST_FILL, 0, 0);
  listClientDirectory(w);
  if (w.settings->booleans[FTPB_AUTO_SERVER_UPDATE] && w.settings->loggedIn) listServerDirectory(w, false);
  refreshLoginFields(w);
  rewriteOpenItem(w);
  updateChecks(w);
  updateMenuState(w);
  updateServerTypeText(w);
  refreshRecentMenu(w);
  // Boxes over the window find the client's help file through it.
  QMBASSOCIATEHELP(w.window, clientHelpFile(w).c_str());
  DragAcceptFiles(w.window, TRUE);
  // The window gets its place before relayout, so the controls are fitted to its final size.
  placeWindow(w);
  relayout(w);
  const bool command = w.settings->enums[FTPE_WINDOW_VIEW] == kViewCommand;
  // The server name field is hidden in the command view, so the focus goes to the command window
  // there.
  SetFocus(GetDlgItem(w.window, command ? kIdCommandWindow : kIdServerName));
  const FTPSETTINGS& s = *w.settings;
  // Automatic login needs both a server and a user name. It is posted, so connecting starts after
  // initialisation has returned.
  if (s.booleans[FTPB_AUTO_LOGIN] && s.texts[FTPS_SERVERNAME][0] && s.texts[FTPS_USERNAME][0])
    PostMessage(w.window, WM_COMMAND, kCmdConnect, 0);
}

}  // namespace ftpwin
