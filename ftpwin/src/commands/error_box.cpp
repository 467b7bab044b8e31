// The window's error box: an optional message before the error's text; a
// server's refusal shows the server's own reply instead. Every text goes in
// as an argument of the box, never as its format.
#include "commands/commands.h"
#include "ftpwin_strings.h"

namespace ftpwin {

namespace {

constexpr size_t kErrorTextLimit = 128;
constexpr DWORD kErrorStyle = QMB_OK | QMB_ICONEXCLAMATION | QMB_NOHELP | QMB_TEXT_FORMAT;

std::string errorText(MainWindow& w, short error) {
  if (error & FTPERR_SERVER_REPLY) {
    if (const char* reply = FTPGETSTRING(w.session, w.settings, FTPGS_REPLY_LINE); reply && reply[0]) return reply;
  }
  char text[FTPSTAT_TEXT_SIZE] = "";
  FTPGETERRORSTRING(w.session, error, text, sizeof text);
  return text;
}

}  // namespace

void showError(MainWindow& w, int prefix, short error) {
  if (w.exiting || error == FTPERR_SESSION_STOPPED) return;
  std::string text = prefix ? loadText(w, prefix) : std::string();
  text += errorText(w, error);
  if (text.size() > kErrorTextLimit) text.resize(kErrorTextLimit);
  showMessage(w, text);
}

void showMessage(MainWindow& w, const std::string& text) {
  if (w.exiting) return;
  HWND status = HWND(FTPGETVALUE(w.session, w.settings, FTPGV_STATUS_WINDOW));
  HWND owner = status && IsWindow(status) ? status : w.window;
  _QMESSAGEBOXF(owner, w.module, kErrorStyle, 0, WORD(kStrProductName), "%s", text.c_str());
}

void showStringMessage(MainWindow& w, int id) { showMessage(w, loadText(w, id)); }

}  // namespace ftpwin
