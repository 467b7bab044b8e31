// A session for the login tests: the settings at their defaults, aimed at
// a server on 127.0.0.1, with the answers to login questions scripted.
#pragma once

#include <string>
#include <vector>

#include "login/login_prompt.h"
#include "settings/record_access.h"
#include "support/session_fixture.h"

namespace ftptest {

class LoginSession {
 public:
  explicit LoginSession(unsigned short port);
  ~LoginSession();

  // Answers the questions in order; an answer of nullptr cancels.
  void answer(std::vector<const char*> answers);
  short login(WORD flags, const char* user, const char* password);
  void setText(int index, const char* text) { ftpcore::settings::setText(f.settings, index, text, 63); }
  void setBoolean(int index, WORD value) {
    ftpcore::settings::setWordValue(f.settings, ftpcore::settings::Group::Boolean, index, value);
  }
  ftpcore::Session& s() { return *f.session; }
  std::vector<std::string> texts(WORD code) const;
  std::string hostName();

  SessionFixture f{Stack::Winsock};
  std::vector<ftpcore::login::LoginQuestion> questions;

 private:
  std::vector<const char*> answers_;
};

}  // namespace ftptest
