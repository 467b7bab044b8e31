// The three views, the sort orders and the shown columns.
#include "commands/commands.h"
#include "main_window/main_window_ids.h"
#include "main_window/window_parts.h"

namespace ftpwin {

namespace {

// A column of the file list: 1 type, 2 size, 3 date, 4 time, 5 attributes.
constexpr WPARAM kColumnType = 1, kColumnSize = 2, kColumnDate = 3, kColumnTime = 4, kColumnAttributes = 5;
constexpr int kColumnSpacing = 350;
constexpr int kTimeSpacing = 100;
constexpr int kAlignRight = 2;
constexpr int kServerNameChars = 32;
constexpr int kNoLimit = 255;

void recordChoice(MainWindow& w, short index) {
  FTPWRITECONFIGGLOBAL(w.session, w.settings, FTPCONFIG_ENUMERATIONS, index);
}

void columns(HWND list, bool size, bool date, bool attributes, int nameLimit) {
  SendMessage(list, FILELIST_REDRAW, 0, 0);
  for (WPARAM c = 0; c < FILELIST_COLUMNS; ++c) SendMessage(list, FILELIST_COLUMNSPACING, c, kColumnSpacing);
  SendMessage(list, FILELIST_COLUMNSPACING, kColumnTime, kTimeSpacing);
  SendMessage(list, FILELIST_COLUMNWIDTH, 0, MAKELPARAM(0, nameLimit));
  SendMessage(list, FILELIST_COLUMNALIGN, kColumnSize, kAlignRight);
  SendMessage(list, FILELIST_COLUMNALIGN, kColumnTime, kAlignRight);
  SendMessage(list, FILELIST_COLUMNVISIBLE, kColumnType, 0);
  SendMessage(list, FILELIST_COLUMNVISIBLE, kColumnSize, size);
  SendMessage(list, FILELIST_COLUMNVISIBLE, kColumnDate, date);
  SendMessage(list, FILELIST_COLUMNVISIBLE, kColumnTime, date);
  SendMessage(list, FILELIST_COLUMNVISIBLE, kColumnAttributes, attributes);
  SendMessage(list, FILELIST_REDRAW, 1, 0);
}

}  // namespace

void setClientColumns(MainWindow& w) {
  const FTPSETTINGS& s = *w.settings;
  columns(GetDlgItem(w.window, kIdClientList), s.booleans[FTPB_SHOW_CLIENT_SIZE], s.booleans[FTPB_SHOW_CLIENT_DATE],
          s.booleans[FTPB_SHOW_CLIENT_ATTRIBUTES], kNoLimit);
}

void setServerColumns(MainWindow& w) {
  const FTPSETTINGS& s = *w.settings;
  const bool names = s.booleans[FTPB_FILENAMES_ONLY];
  // The name column gives room to the others only when they hold values.
  const int limit = w.serverListDetailed && w.serverColumnsFilled ? kServerNameChars : kNoLimit;
  columns(GetDlgItem(w.window, kIdServerList), !names && s.booleans[FTPB_SHOW_SERVER_SIZE],
          !names && s.booleans[FTPB_SHOW_SERVER_DATE], !names && s.booleans[FTPB_SHOW_SERVER_ATTRIBUTES], limit);
}

void switchView(MainWindow& w, char view) {
  if (view == kViewSplit && w.splitUnavailable) return;
  if (w.settings->enums[FTPE_WINDOW_VIEW] == WORD(view)) return;
  Hourglass hourglass;
  w.settings->enums[FTPE_WINDOW_VIEW] = WORD(view);
  recordChoice(w, FTPE_WINDOW_VIEW);
  updateMenuState(w);
  updateChecks(w);
  if (view != kViewCommand) setServerColumns(w);
  relayout(w);
  HWND command = GetDlgItem(w.window, kIdCommandWindow);
  if (view != kViewNormal) SendMessage(command, FTPCWND_SHOW_END, 0, 0);
  if (view == kViewCommand) {
    clearStatusLine(w);
    SetFocus(command);
  } else if (w.settings->loggedIn && w.serverListStale) {
    listServerDirectory(w, false);
    relayout(w);
  }
}

void setClientSort(MainWindow& w, WORD order) {
  FTPSETTINGS& s = *w.settings;
  if (s.enums[FTPE_CLIENT_SORT_ORDER] == order) return;
  const WORD old = s.enums[FTPE_CLIENT_SORT_ORDER];
  s.enums[FTPE_CLIENT_SORT_ORDER] = order;
  HMENU menu = GetMenu(w.window);
  constexpr UINT kViewMenu = 2;
  EnableMenuItem(menu, kViewMenu, MF_BYPOSITION | MF_GRAYED);
  if (listClientDirectory(w) != 0) s.enums[FTPE_CLIENT_SORT_ORDER] = old;
  updateChecks(w);
  EnableMenuItem(menu, kViewMenu, MF_BYPOSITION | MF_ENABLED);
  DrawMenuBar(w.window);
  recordChoice(w, FTPE_CLIENT_SORT_ORDER);
}

void setServerSort(MainWindow& w, WORD order) {
  FTPSETTINGS& s = *w.settings;
  if (s.enums[FTPE_SERVER_SORT_ORDER] == order) return;
  s.enums[FTPE_SERVER_SORT_ORDER] = order;
  updateChecks(w);
  if (s.loggedIn && s.booleans[FTPB_AUTO_SERVER_UPDATE] && !s.booleans[FTPB_FILENAMES_ONLY]) {
    listServerDirectory(w, false);
    relayout(w);
  }
  recordChoice(w, FTPE_SERVER_SORT_ORDER);
}

void toggleColumn(MainWindow& w, int booleanIndex, bool server) {
  FTPSETTINGS& s = *w.settings;
  s.booleans[booleanIndex] = !s.booleans[booleanIndex];
  updateChecks(w);
  FTPWRITECONFIGGLOBAL(w.session, w.settings, FTPCONFIG_BOOLEANS, short(booleanIndex));
  if (!server) {
    setClientColumns(w);
    return;
  }
  setServerColumns(w);
  if (s.loggedIn && s.booleans[FTPB_AUTO_SERVER_UPDATE]) {
    listServerDirectory(w, false);
    relayout(w);
  }
}

void moveSplit(MainWindow& w) {
  if (IsIconic(w.window)) return;  // a minimised window has no height to share out
  RECT client{};
  GetClientRect(w.window, &client);
  const int barTop = int(SendDlgItemMessage(w.window, kIdSplitBar, FTPSPLIT_GETPOS, 0, 0));
  const int percent = splitPercent(barTop, client.bottom);
  if (percent < 0) return;  // minimised: there is no height to divide by
  w.settings->numbers[FTPNUM_WINDOW_SPLIT_POSITION] = WORD(percent);
  relayout(w);
  FTPWRITECONFIGGLOBAL(w.session, w.settings, FTPCONFIG_NUMBERS, FTPNUM_WINDOW_SPLIT_POSITION);
}

}  // namespace ftpwin
