// open and user: connecting, then the login stages one at a time, each
// with the next word of the line or, when the words run out, a question.
#include <platform/module.h>
#include <platform/shared/text_case.h>
#include <uikit.h>

#include <algorithm>
#include <string>

#include <ftpcore_strings.h>

#include "command/interpreter.h"
#include "command/prompt.h"
#include "login/login_run.h"
#include "settings/record_access.h"
#include "transport/control_connection.h"

namespace ftpcore::command {

namespace {

using login::loginState;

WORD boolean(const FTPSETTINGS& settings, int index) {
  return settings::wordValue(settings, settings::Group::Boolean, index);
}

void setBoolean(FTPSETTINGS& settings, int index, WORD value) {
  settings::setWordValue(settings, settings::Group::Boolean, index, value);
}

bool passthroughStyleOne(const FTPSETTINGS& settings) {
  return settings::wordValue(settings, settings::Group::Enumeration, FTPE_PASSTHROUGH_SERVER_STYLE) == 1;
}

short login(Command& c, WORD stage, const std::string& text) {
  const char* t = text.c_str();
  return FTPLOGIN(c.handle, &c.settings, stage, t, t, t, t, t, t, t, nullptr, 0, c.notify);
}

unsigned promptFor(WORD stage, bool anonymous, bool* hidden) {
  *hidden = false;
  switch (stage) {
    case FTPLOGIN_PASSTHROUGH_USER: return kPromptPassthroughUser;
    case FTPLOGIN_PASSTHROUGH_PASS: *hidden = !anonymous; return anonymous ? kPromptEmail : kPromptPassthroughPassword;
    case FTPLOGIN_SITE: return kPromptServer;
    case FTPLOGIN_USER: return kPromptUser;
    case FTPLOGIN_PASS: *hidden = !anonymous; return anonymous ? kPromptEmail : kPromptPassword;
    default: return kPromptAccount;
  }
}

// The stage the login state asks for next, or 0 to stop.
WORD nextStage(Command& c, const std::string& used) {
  bool anonymous = platform::equalsIgnoreCase(used, "anonymous");
  switch (loginState(c.s)) {
    case login::lsPassthroughPassword:
      if (anonymous) setBoolean(c.settings, FTPB_ANONYMOUS, 2);
      return FTPLOGIN_PASSTHROUGH_PASS;
    case login::lsPassthroughDone: return FTPLOGIN_SITE;
    case login::lsConnected:
    case login::lsTargetReady: return FTPLOGIN_USER;
    case login::lsTargetPassword:
      if (anonymous) setBoolean(c.settings, FTPB_ANONYMOUS, 1);
      return FTPLOGIN_PASS;
    case login::lsTargetAccount: return FTPLOGIN_ACCOUNT;
    default: return 0;
  }
}

class UserLogin {
 public:
  explicit UserLogin(Command& c) : c_(c) {
    anonymous_ = boolean(c.settings, FTPB_ANONYMOUS);
    passthrough_ = boolean(c.settings, FTPB_USE_PASSTHROUGH_SERVER);
    words_.assign(c.tokens.begin() + std::min<size_t>(1, c.tokens.size()), c.tokens.end());
  }
  ~UserLogin() {
    setBoolean(c_.settings, FTPB_ANONYMOUS, anonymous_);
    setBoolean(c_.settings, FTPB_USE_PASSTHROUGH_SERVER, passthrough_);
    std::fill(used_.begin(), used_.end(), '\0');
  }

  short run() {
    bool viaPassthrough = passthrough_ && !passthroughStyleOne(c_.settings);
    WORD stage = viaPassthrough ? FTPLOGIN_PASSTHROUGH_USER : FTPLOGIN_USER;
    while (stage) {
      bool first = stage == FTPLOGIN_PASSTHROUGH_USER || (stage == FTPLOGIN_USER && !viaPassthrough);
      if (first && !c_.settings.connected) return kNotConnected;
      std::string value;
      if (!nextValue(stage, &value)) return first ? 0 : dropQuietly();
      if (first && value.empty()) return 0;
      short result = login(c_, stage, value);
      std::fill(value.begin(), value.end(), '\0');
      if (result == FTPLOGIN_UNKNOWN_TYPE) return unknownType();
      if (result || (c_.s.state & 0xFF) == kLoggedIn) return result;
      setBoolean(c_.settings, FTPB_ANONYMOUS, 0);
      stage = nextStage(c_, used_);
    }
    return 0;
  }

 private:
  bool nextValue(WORD stage, std::string* value) {
    if (!words_.empty()) {
      *value = words_.front();
      used_ = *value;
      words_.erase(words_.begin());
      return true;
    }
    bool hidden = false;
    unsigned prompt = promptFor(stage, boolean(c_.settings, FTPB_ANONYMOUS) != 0, &hidden);
    if (!askText(c_, prompt, hidden, value)) return false;
    if (!hidden) used_ = *value;
    return true;
  }

  short dropQuietly() {
    FTPDISCONNECT(c_.handle, &c_.settings, c_.notify);
    return 0;
  }

  short unknownType() {
    if (settings::isOn(c_.settings, FTPB_PROMPT_USER)) {
      HWND owner = c_.notify ? c_.notify->window : HWND(0);
      _QMESSAGEBOXF(owner, PlatformModuleInstance(), QMB_OK, 0, kStrMessageCaption, kStrUnknownServerType);
    }
    return 0;
  }

  Command& c_;
  WORD anonymous_;
  WORD passthrough_;
  std::vector<std::string> words_;
  std::string used_;
};

bool controlAlive(const Session& s) { return s.controlSocket >= 0 && (s.state & 0xFF) != login::lsNotConnected; }

}  // namespace

short runUser(Command& c) { return UserLogin(c).run(); }

short runOpen(Command& c) {
  WORD passthrough = boolean(c.settings, FTPB_USE_PASSTHROUGH_SERVER);
  if (c.settings.connected) {
    if (controlAlive(c.s)) return kAlreadyConnected;
    closeConnections(c.s, &c.settings, true);
  }
  std::string server;
  if (c.hasArgument()) {
    server = c.tokens[1];
  } else if (!askText(c, passthrough ? kPromptPassthroughServer : kPromptServer, false, &server) || server.empty()) {
    return 0;
  }
  c.settings.connected = 0;
  c.settings.loggedIn = 0;
  c.s.state = kStateNotConnected;
  if (passthroughStyleOne(c.settings)) setBoolean(c.settings, FTPB_USE_PASSTHROUGH_SERVER, 0);
  short result = login(c, FTPLOGIN_CONNECT, server);
  setBoolean(c.settings, FTPB_USE_PASSTHROUGH_SERVER, passthrough);
  if (result) return result;
  if (c.hasArgument()) c.tokens.erase(c.tokens.begin() + 1);
  return runUser(c);
}

}  // namespace ftpcore::command
