#include "login/login_prompt.h"

#include "session/bracket.h"
#include "session/result_codes.h"

namespace ftpcore::login {

namespace {

LoginAnswerer& answerer() {
  static LoginAnswerer installed;
  return installed;
}

}  // namespace

bool askLoginText(Session& s, unsigned promptId, bool hidden, std::string* answer) {
  answer->clear();
  if (!answerer()) return false;
  char caption[80];
  char prompt[80];
  engineString(kStrMessageCaption, caption, sizeof caption);
  engineString(promptId, prompt, sizeof prompt);
  LoginQuestion question{s.notify ? s.notify->window : HWND(0), caption, prompt, hidden};
  if (!answerer()(question, answer)) return false;
  if (answer->size() > size_t(kPromptLength)) answer->resize(kPromptLength);
  return true;
}

void setLoginAnswerer(LoginAnswerer installed) { answerer() = std::move(installed); }

}  // namespace ftpcore::login
