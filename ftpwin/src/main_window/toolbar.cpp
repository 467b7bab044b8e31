// The toolbar's buttons: transfers at both ends of the method group, then
// preview, information and delete (drop targets for either side), refresh,
// cancel and the three views.
#include <cstdio>
#include <vector>

#include "main_window/main_window_ids.h"
#include "main_window/window_parts.h"

namespace ftpwin {

namespace {

constexpr WORD kStartX = 4;
constexpr WORD kTransferWidth = 36;
constexpr WORD kButtonWidth = 26;
constexpr WORD kSeparator = 12;
constexpr DWORD kAcceptEither = PALBTN_ACCEPT_CLIENT | PALBTN_ACCEPT_SERVER;

FTPTOOLBARITEM button(WORD width, int command, const char* bitmap, WORD radio, DWORD accepts) {
  FTPTOOLBARITEM item{FTPTBAR_BUTTON, width, WORD(command), "", radio, accepts};
  std::snprintf(item.bitmap, sizeof item.bitmap, "%s", bitmap);
  return item;
}

FTPTOOLBARITEM gap(WORD pixels) { return {FTPTBAR_GAP, pixels, 0, "", 0, 0}; }

const std::vector<FTPTOOLBARITEM>& table() {
  static const std::vector<FTPTOOLBARITEM> items = {
      {FTPTBAR_START, kStartX, 0, "", 0, 0},
      button(kTransferWidth, kToolPut, "btnxfer1", 0, PALBTN_ACCEPT_CLIENT),
      button(kButtonWidth, kToolAscii, "btnascii", 1, 0),
      button(kButtonWidth, kToolBinary, "btnbinary", 1, 0),
      button(kButtonWidth, kToolTenex, "btntenex", 1, 0),
      button(kTransferWidth, kToolGet, "btnxfer2", 0, PALBTN_ACCEPT_SERVER),
      gap(kSeparator),
      button(kButtonWidth, kToolPreview, "btnview", 0, kAcceptEither),
      button(kButtonWidth, kToolInformation, "btninfo", 0, kAcceptEither),
      button(kButtonWidth, kToolDelete, "btndel", 0, kAcceptEither),
      gap(kSeparator),
      button(kButtonWidth, kToolRefresh, "btndir", 0, 0),
      gap(kSeparator),
      button(kButtonWidth, kToolCancel, "btncancel", 0, 0),
      gap(kSeparator),
      button(kButtonWidth, kToolNormal, "btndragdrop", 1, 0),
      button(kButtonWidth, kToolCommand, "btncommand", 1, 0),
      button(kButtonWidth, kToolSplit, "btnboth", 1, 0),
      {FTPTBAR_END, 0, 0, "", 0, 0}};
  return items;
}

}  // namespace

void createToolbarButtons(MainWindow& w) {
  HWND toolbar = GetDlgItem(w.window, kIdToolbar);
  SendMessage(toolbar, FTPTBAR_SET3D, 0, 0);
  SendMessage(toolbar, FTPTBAR_CREATEBUTTONS, WPARAM(w.module), reinterpret_cast<LPARAM>(table().data()));
}

}  // namespace ftpwin
