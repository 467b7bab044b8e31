// The window's size and place, kept in the settings record and recorded
// program-wide when they change.
#include <algorithm>

#include "main_window/main_window_ids.h"
#include "main_window/window_parts.h"

namespace ftpwin {

namespace {

void recordNumbers(MainWindow& w) { FTPWRITECONFIGGLOBAL(w.session, w.settings, FTPCONFIG_NUMBERS, -1); }

// The saved rectangle pulled back onto the screen: some of the caption
// stays reachable.
RECT onScreen(const FTPSETTINGS& s) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int button = std::max(1, GetSystemMetrics(SM_CXSIZE)), buttonHeight = std::max(1, GetSystemMetrics(SM_CYSIZE));
  const int width = std::min<int>(s.numbers[FTPNUM_WINDOW_WIDTH], screenWidth);
  const int height = std::min<int>(s.numbers[FTPNUM_WINDOW_HEIGHT], screenHeight);
  const int left = std::clamp<int>(short(s.numbers[FTPNUM_WINDOW_LEFT]), 3 * button - width, screenWidth - 2 * button);
  const int top = std::clamp<int>(short(s.numbers[FTPNUM_WINDOW_TOP]), 0, screenHeight - buttonHeight);
  return {left, top, left + width, top + height};
}

}  // namespace

void placeWindow(MainWindow& w) {
  const FTPSETTINGS& s = *w.settings;
  if (!s.booleans[FTPB_WINDOW_MAXIMIZED] && IsZoomed(w.window)) ShowWindow(w.window, SW_RESTORE);
  if (s.numbers[FTPNUM_WINDOW_WIDTH] > 0 && s.numbers[FTPNUM_WINDOW_HEIGHT] > 0 && !IsZoomed(w.window)) {
    const RECT r = onScreen(s);
    MoveWindow(w.window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
  if (s.booleans[FTPB_WINDOW_MAXIMIZED]) ShowWindow(w.window, SW_SHOWMAXIMIZED);
}

void windowMoved(MainWindow& w) {
  if (IsIconic(w.window) || IsZoomed(w.window)) return;
  RECT r{};
  GetWindowRect(w.window, &r);
  w.settings->numbers[FTPNUM_WINDOW_LEFT] = WORD(r.left);
  w.settings->numbers[FTPNUM_WINDOW_TOP] = WORD(r.top);
  recordNumbers(w);
}

void windowSized(MainWindow& w, WPARAM kind) {
  updateCaption(w);
  if (kind == SIZE_MINIMIZED) return;
  const bool restoredFromIcon = w.layout.state != 0 && !IsIconic(w.window);
  w.settings->booleans[FTPB_WINDOW_MAXIMIZED] = kind == SIZE_MAXIMIZED;
  if (kind != SIZE_MAXIMIZED) {
    RECT r{};
    GetWindowRect(w.window, &r);
    w.settings->numbers[FTPNUM_WINDOW_WIDTH] = WORD(r.right - r.left);
    w.settings->numbers[FTPNUM_WINDOW_HEIGHT] = WORD(r.bottom - r.top);
  }
  relayout(w);
  recordNumbers(w);
  if (restoredFromIcon) {
    HWND status = HWND(FTPGETVALUE(w.session, w.settings, FTPGV_STATUS_WINDOW));
    if (status && IsWindow(status)) ShowWindow(status, SW_SHOWNA);
  }
}

void minimumTrackSize(MainWindow& w, MINMAXINFO* info) {
  if (!info || w.layout.metrics.minWidth == 0) return;
  info->ptMinTrackSize.x = w.layout.metrics.minWidth;
  info->ptMinTrackSize.y = w.layout.metrics.minHeight;
}

}  // namespace ftpwin
