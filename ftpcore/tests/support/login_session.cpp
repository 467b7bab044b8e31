#include "support/login_session.h"

#include <ftpcore.h>

namespace ftptest {

LoginSession::LoginSession(unsigned short port) {
  ftpcore::settings::applyDefaults(f.settings);
  f.settings.size = FTPSETTINGS_SIZE;
  f.setPort(port);
  f.setTimeouts(10, 10);
  setText(FTPS_SERVERNAME, "127.0.0.1");
  setBoolean(FTPB_DISPLAY_USER_COMMANDS, 1);
  ftpcore::login::setLoginAnswerer([this](const ftpcore::login::LoginQuestion& q, std::string* answer) {
    questions.push_back(q);
    if (answers_.empty() || !answers_.front()) return false;
    *answer = answers_.front();
    answers_.erase(answers_.begin());
    return true;
  });
}

LoginSession::~LoginSession() { ftpcore::login::setLoginAnswerer(nullptr); }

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
