#include "support/login_session.h"

#include <ftpcore.h>
#include <platform/user.h>

namespace ftptest {

LoginSession::LoginSession(unsigned short port) {
  ftpcore::settings::applyDefaults(f.settings);
  f.settings.size = FTPSETTINGS_SIZE;
  f.setPort(port);
  f.setTimeouts(10, 10);
  setText(FTPS_SERVERNAME, "127.0.0.1");
  setBoolean(FTPB_DISPLAY_USER_COMMANDS, 1);
  previous_ = PlatformSetDialogResponder(&LoginSession::respond, this);
}

LoginSession::~LoginSession() { PlatformSetDialogResponder(previous_, nullptr); }

void LoginSession::respond(HWND box, void* self) {
  LoginSession& session = *static_cast<LoginSession*>(self);
  char caption[100] = "", prompt[100] = "";
  PlatformWindowText(box, caption, sizeof caption);
  PlatformWindowText(GetDlgItem(box, QMB_TEXT_ID), prompt, sizeof prompt);
  HWND input = GetDlgItem(box, QMB_INPUT_ID);
  bool hidden = (GetWindowLong(input, GWL_STYLE) & ES_PASSWORD) != 0;
  session.questions.push_back({caption, prompt, hidden});
  std::vector<const char*>& answers = session.answers_;
  if (answers.empty() || !answers.front()) {
    PlatformClick(GetDlgItem(box, IDCANCEL));
    return;
  }
  PlatformTypeText(answers.front());
  answers.erase(answers.begin());
  PlatformClick(GetDlgItem(box, IDOK));
}

void LoginSession::answer(std::vector<const char*> answers) { answers_ = std::move(answers); }

short LoginSession::login(WORD flags, const char* user, const char* password) {
  return FTPLOGIN(f.handle, &f.settings, flags, nullptr, nullptr, nullptr, nullptr, user, password, nullptr, nullptr, 0,
                  &f.notify);
}

std::vector<std::string> LoginSession::texts(WORD code) const {
  std::vector<std::string> out;
  for (const Notice& n : f.notices)
    if (n.code == code) out.push_back(n.text);
  return out;
}

std::string LoginSession::hostName() {
  char name[80] = "";
  FTPHOSTNAME(f.handle, &f.settings, name, sizeof name);
  return name;
}

}  // namespace ftptest
