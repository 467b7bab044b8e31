// The pieces of the main window, each in its own file.
#pragma once

#include <string>

#include "main_window/main_window.h"

namespace ftpwin {

// init.cpp: the window's first message.
void initMainWindow(MainWindow& w);
// toolbar.cpp: hands the toolbar its buttons.
void createToolbarButtons(MainWindow& w);

// menu_state.cpp: menus, toolbar and buttons as the state asks.
void updateMenuState(MainWindow& w);
void updateChecks(MainWindow& w);
void rewriteOpenItem(MainWindow& w);
void updateCaption(MainWindow& w);
void refreshLoginFields(MainWindow& w);
void setConnectionMenus(MainWindow& w);
// While a transfer command or a file operation runs.
void disableForTransfer(MainWindow& w, bool disable);
void setCancelEnabled(MainWindow& w, bool enabled);
void setCloseEnabled(MainWindow& w, bool enabled);
void updateServerTypeText(MainWindow& w);

// views.cpp: the views and the sort orders.
void switchView(MainWindow& w, char view);
void setClientSort(MainWindow& w, WORD order);
void setServerSort(MainWindow& w, WORD order);
void toggleColumn(MainWindow& w, int booleanIndex, bool server);
void setServerColumns(MainWindow& w);
void setClientColumns(MainWindow& w);
void moveSplit(MainWindow& w);

// status.cpp: the status line.
void setStatusText(MainWindow& w, int area, const std::string& text);
void showTemporaryMessage(MainWindow& w, const std::string& text);
void clearStatusLine(MainWindow& w);
void showMenuHelp(MainWindow& w, UINT item, UINT flags);
void updateMethodField(MainWindow& w);

// notify_sink.cpp: what FTPCORE tells the window.
void notificationSink(HWND window, WORD code, WORD extra, void* data);

// dispatch.cpp: WM_COMMAND.
void handleCommand(MainWindow& w, int id, HWND control, int code);

// placement.cpp: size, position and the settings that keep them.
void placeWindow(MainWindow& w);
void windowMoved(MainWindow& w);
void windowSized(MainWindow& w, WPARAM kind);
void minimumTrackSize(MainWindow& w, MINMAXINFO* info);

}  // namespace ftpwin
