// Open, Close and Disconnect, the login failure box and the keep-alive.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "commands/commands.h"
#include "ftpwin_strings.h"
#include "main_window/main_window_ids.h"
#include "main_window/window_parts.h"

namespace ftpwin {

namespace {

constexpr WORD kReplyBufferSize = 1024;
constexpr size_t kReplyHead = 2;  // the collection's first word: the bytes used
constexpr size_t kShortestReply = 2;
constexpr unsigned char kFirstVisible = 33, kLastVisible = 126;
constexpr DWORD kLoginFailureStyle = QMB_OK | QMB_ICONSTOP | QMB_NOHELP | QMB_TEXT_FORMAT;

bool printable(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= kFirstVisible && u <= kLastVisible;
  });
}

std::string collectedReply(const char* buffer) {
  WORD used = 0;
  std::memcpy(&used, buffer, sizeof used);
  used = std::min<WORD>(used, kReplyBufferSize - 1);
  if (used <= kReplyHead) return {};
  return std::string(buffer + kReplyHead, used - kReplyHead);
}

// The server's reply as it came, else the error's text; the text is an
// argument of the box, so '%' and '!' in it are shown as they are.
// The server's own reply keeps its columns in the fixed font, for this box
// alone: the window's boxes get the font they had back afterwards.
void loginFailureBox(MainWindow& w, short error, const std::string& reply) {
  const bool serverText = (error & FTPERR_SERVER_REPLY) && reply.size() > kShortestReply && printable(reply);
  std::string text = reply;
  if (!serverText) {
    char message[FTPSTAT_TEXT_SIZE] = "";
    FTPGETERRORSTRING(w.session, error, message, sizeof message);
    text = message;
  }
  const HANDLE before = serverText ? QMBSWAPFONT(w.window, GetStockObject(SYSTEM_FIXED_FONT)) : 0;
  _QMESSAGEBOXF(w.window, w.module, kLoginFailureStyle, 0, WORD(kStrLoginFailure), "%s", text.c_str());
  if (serverText) QMBSWAPFONT(w.window, before);
}

void loggedInAfterOpen(MainWindow& w) {
  updateServerTypeText(w);
  if (w.serverListStale && w.settings->booleans[FTPB_AUTO_SERVER_UPDATE]) listServerDirectory(w, false);
  w.keepAliveRunning = true;
  SetTimer(w.window, kTimerKeepAlive, kKeepAliveMs, nullptr);
}

struct BusyGuard {
  explicit BusyGuard(MainWindow& w) : w_(w) { ++w_.busy; }
  ~BusyGuard() { --w_.busy; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
  MainWindow& w_;
};

}  // namespace

void openConnection(MainWindow& w) {
  if (w.busy || w.settings->connected) return;
  BusyGuard busy(w);
  ScreenSaverHold awake;
  const std::string nameBefore = w.settings->texts[FTPS_SERVERNAME];
  w.loginInProgress = true;
  SetFocus(GetDlgItem(w.window, kIdServerName));
  EnableMenuItem(GetMenu(w.window), kCmdConnect, MF_BYCOMMAND | MF_GRAYED);
  EnableWindow(GetDlgItem(w.window, kIdOpen), FALSE);
  disableForTransfer(w, true);
  char reply[kReplyBufferSize] = {};
  short result = FTPLOGIN(w.session, w.settings, FTPLOGIN_ALL, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, reply, kReplyBufferSize - 1, &w.notify);
  if (!IsWindow(w.window)) return;
  if (strcasecmp(nameBefore.c_str(), w.settings->texts[FTPS_SERVERNAME]) != 0) rewriteOpenItem(w);
  w.loginInProgress = false;
  if (result == 0 || result == FTPERR_UNKNOWN_FORMAT) loggedInAfterOpen(w);
  if (result != 0 && result != FTPERR_CANCELLED && result != FTPERR_UNKNOWN_FORMAT) {
    setCloseEnabled(w, false);
    if (!w.exiting) loginFailureBox(w, result, collectedReply(reply));
  }
  if (result == FTPERR_UNKNOWN_FORMAT && w.serverNameChanged) showStringMessage(w, kStrServerTypeUnknown);
  w.serverNameChanged = false;
  w.loginInProgress = false;
  disableForTransfer(w, false);
  setConnectionMenus(w);
  refreshLoginFields(w);
  relayout(w);
  SetFocus(GetDlgItem(w.window, w.settings->loggedIn ? kIdServerNames : kIdServerName));
}

void closeConnection(MainWindow& w, bool logOut) {
  if (w.busy) return;
  BusyGuard busy(w);
  clearStatusLine(w);
  bool logoutFailed = false;
  if (logOut && w.settings->loggedIn) {
    if (short error = FTPLOGOUT(w.session, w.settings, &w.notify); error) {
      showError(w, kStrLogoutFailed, error);
      logoutFailed = true;
    }
  }
  if (w.settings->connected) {
    if (short error = FTPDISCONNECT(w.session, w.settings, &w.notify); error && !logoutFailed)
      showError(w, kStrDisconnectFailed, error);
  }
  if (!IsWindow(w.window)) return;
  KillTimer(w.window, kTimerKeepAlive);
  w.keepAliveRunning = false;
  w.serverListShown = false;
  setConnectionMenus(w);
  updateCaption(w);
  refreshLoginFields(w);
  relayout(w);
  const bool command = w.settings->enums[FTPE_WINDOW_VIEW] == kViewCommand;
  if (!w.exiting) SetFocus(GetDlgItem(w.window, command ? kIdCommandWindow : kIdServerName));
}

void keepAliveTick(MainWindow& w) {
  KillTimer(w.window, kTimerKeepAlive);
  if (!w.settings->connected && !w.pendingKeepAliveError) {
    w.keepAliveRunning = false;
    return;
  }
  // Another handler runs (a transfer pumps messages): try again next time.
  const bool engaged = w.busy || w.fileOperations || FTPGETVALUE(w.session, w.settings, FTPGV_BUSY);
  if (!engaged) {
    short error = w.pendingKeepAliveError;
    w.pendingKeepAliveError = 0;
    if (!error) error = FTPHOSTALIVE(w.session, w.settings, &w.notify);
    if (error) {
      if (GetActiveWindow() == w.window || GetActiveWindow() == 0) {
        showError(w, 0, error);
        w.serverListShown = false;
        setConnectionMenus(w);
        updateCaption(w);
        refreshLoginFields(w);
        relayout(w);
      } else {
        w.pendingKeepAliveError = error;
      }
    }
  }
  if (w.settings->connected || w.pendingKeepAliveError) SetTimer(w.window, kTimerKeepAlive, kKeepAliveMs, nullptr);
  else w.keepAliveRunning = false;
}

}  // namespace ftpwin
