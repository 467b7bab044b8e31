// The status line: engine progress in the first field, the method in the
// second, menu and toolbar help in the third and short messages in the
// fourth, which a timer clears.
#include "main_window/main_window_ids.h"
#include "main_window/window_parts.h"

namespace ftpwin {

namespace {

HWND statusLine(const MainWindow& w) { return GetDlgItem(w.window, kIdStatusLine); }

}  // namespace

void setStatusText(MainWindow& w, int area, const std::string& text) {
  const std::string cut = text.substr(0, FTPSTAT_TEXT_SIZE - 1);
  SendMessage(statusLine(w), FTPSTAT_SETAREATEXT, WPARAM(area), reinterpret_cast<LPARAM>(cut.c_str()));
}

void showTemporaryMessage(MainWindow& w, const std::string& text) {
  setStatusText(w, FTPSTAT_AREA_TEMPORARY, text);
  SendMessage(statusLine(w), FTPSTAT_TEMPMODE, 1, 0);
  SetTimer(w.window, kTimerClearMessage, kClearMessageMs, nullptr);
}

void clearStatusLine(MainWindow& w) { setStatusText(w, FTPSTAT_AREA_MAIN, ""); }

void showMenuHelp(MainWindow& w, UINT item, UINT flags) {
  constexpr UINT kMenuClosed = 0xFFFF;
  HWND status = statusLine(w);
  if (flags == kMenuClosed) {
    SendMessage(status, FTPSTAT_HELPMODE, 0, 0);
    return;
  }
  std::string help;
  if (!(flags & (MF_POPUP | MF_SEPARATOR)) && int(item) >= kFirstMenuHelp && int(item) <= kLastMenuHelp)
    help = loadText(w, int(item));
  w.lastMenuHelp = help;
  setStatusText(w, FTPSTAT_AREA_HELP, help);
  SendMessage(status, FTPSTAT_HELPMODE, 1, 0);
}

void updateMethodField(MainWindow& w) {
  constexpr int kAsciiText = 1029, kBinaryText = 1030, kTenexText = 1031;
  int text = kAsciiText;
  if (w.settings->enums[FTPE_TRANSFER_METHOD] == 'I') text = kBinaryText;
  else if (w.settings->enums[FTPE_TRANSFER_METHOD] == 'L') text = kTenexText;
  setStatusText(w, FTPSTAT_AREA_METHOD, loadText(w, text));
}

}  // namespace ftpwin
