// A session for the login tests: the settings at their defaults, aimed at
// a server on 127.0.0.1, with login questions answered through the dialog
// responder as a host without a screen would.
#pragma once

#include <string>
#include <vector>

#include <platform/display.h>

#include "settings/record_access.h"
#include "support/session_fixture.h"

namespace ftptest {

// What an accept box showed.
struct Question {
  std::string caption;
  std::string prompt;
  bool hidden;
};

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
  std::vector<Question> questions;

 private:
  static void respond(HWND box, void* self);
  std::vector<const char*> answers_;
  PLATFORMDIALOGRESPONDER previous_ = nullptr;
};

}  // namespace ftptest
