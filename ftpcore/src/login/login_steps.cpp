// FTPLOGIN's steps up to the accepted login, directly or through a
// passthrough server.
#include <platform/shared/text_case.h>

#include <cstring>
#include <string>

#include <ftpcore_strings.h>

#include "control/control_channel.h"
#include "control/reply_code.h"
#include "login/identification.h"
#include "login/login_prompt.h"
#include "login/login_run.h"
#include "login/scrambled_password.h"
#include "login/text_match.h"
#include "session/bracket.h"
#include "session/engine_messages.h"
#include "session/result_codes.h"
#include "settings/record_access.h"
#include "transport/control_connection.h"

namespace ftpcore::login {

namespace {

constexpr size_t kTextMax = 63;
constexpr int kMaxAsks = 3;

enum Step { stPassthroughUser, stPassthroughPass, stPassthroughAccount, stSite, stUser, stPass, stAccount, kSteps };

enum class StepCheck { Run, Skip, WrongState };

struct StepText {
  std::string text;
  unsigned prompt;
  bool anonymous = false;
  bool secret = false;
};

class LoginRun {
 public:
  explicit LoginRun(LoginContext context) : c_(std::move(context)) {
    forcedAccount_ = flags_ == kLoginAllWithPrompts && !texts_.account && c_.given(nullptr, FTPS_ACCOUNT) != "";
  }

  short run() {
    if (flags_ & kLoginConnect) {
      short result = connectToServer(c_);
      if (result != kOk) return result;
    }
    return steps();
  }

 private:
  std::string given(const char* text, int index) const { return c_.given(text, index); }
  short finish(short result) { return c_.finish(result); }

  StepCheck check(int step) const {
    BYTE state = loginState(s_);
    switch (step) {
      case stPassthroughUser:
        if (!(flags_ & kLoginPassthroughUser)) return StepCheck::Skip;
        return state == lsConnected ? StepCheck::Run : StepCheck::WrongState;
      case stPassthroughPass:
        return (state == lsPassthroughPassword && (flags_ & kLoginPassthroughPass)) || flags_ == kLoginPassthroughPass
                   ? StepCheck::Run
                   : StepCheck::Skip;
      case stPassthroughAccount: return state == lsPassthroughAccount ? StepCheck::Run : StepCheck::Skip;
      case stSite:
        if (!(flags_ & kLoginSite)) return StepCheck::Skip;
        return state == lsPassthroughDone ? StepCheck::Run : StepCheck::WrongState;
      case stUser:
        if (!(flags_ & kLoginUser)) return StepCheck::Skip;
        if (passthrough_) return state == lsTargetReady ? StepCheck::Run : StepCheck::Skip;
        return state == lsConnected ? StepCheck::Run : StepCheck::WrongState;
      case stPass:
        return (state == lsTargetPassword && (flags_ & kLoginPass)) || flags_ == kLoginPass ? StepCheck::Run
                                                                                            : StepCheck::Skip;
      default:
        return (state == lsTargetAccount && (flags_ & kLoginAccount)) || flags_ == kLoginAccount || forcedAccount_
                   ? StepCheck::Run
                   : StepCheck::Skip;
    }
  }

  StepText textOf(int step) const {
    // The password steps ask about the user name that was sent last.
    std::string lastUser(set_.userName, strnlen(set_.userName, sizeof set_.userName));
    StepText t;
    switch (step) {
      case stPassthroughUser:
        t = {given(texts_.passthroughUser, FTPS_PASSTHROUGH_USERNAME), kPromptPassthroughUser};
        break;
      case stPassthroughPass: {
        bool anonymous = settings::wordValue(set_, settings::Group::Boolean, FTPB_ANONYMOUS) == 2 ||
                         platform::equalsIgnoreCase(lastUser, "anonymous");
        t = {given(texts_.passthroughPassword, anonymous ? FTPS_EMAIL_ADDRESS : FTPS_PASSTHROUGH_PASSWORD),
             anonymous ? kPromptEmail : kPromptPassthroughPassword, anonymous, !anonymous};
        break;
      }
      case stPassthroughAccount: t = {"", kPromptPassthroughAccount}; break;
      case stSite: t = {given(texts_.server, FTPS_SERVERNAME), kPromptServer}; break;
      case stUser: t = {given(texts_.user, FTPS_USERNAME), kPromptUser}; break;
      case stPass: {
        bool anonymous = settings::wordValue(set_, settings::Group::Boolean, FTPB_ANONYMOUS) != 0 ||
                         platform::equalsIgnoreCase(lastUser, "anonymous");
        t = {given(texts_.password, anonymous ? FTPS_EMAIL_ADDRESS : FTPS_PASSWORD),
             anonymous ? kPromptEmail : kPromptPassword, anonymous, !anonymous};
        break;
      }
      default: t = {given(texts_.account, FTPS_ACCOUNT), kPromptAccount}; break;
    }
    return t;
  }

  // False when the user cancelled.
  bool completeText(int step, StepText& t) {
    bool emptyAccepted = step == stPassthroughPass || step == stPass;
    for (int ask = 0; t.text.empty() && flags_ == kLoginAllWithPrompts && ask < kMaxAsks; ++ask) {
      if (!askLoginText(s_, t.prompt, t.secret, &t.text)) return false;
      if (emptyAccepted) break;
    }
    if (t.text.size() > kTextMax) t.text.resize(kTextMax);
    return true;
  }

  std::string commandOf(int step, const StepText& t) const {
    switch (step) {
      case stPassthroughUser: return "USER " + t.text;
      case stPassthroughPass:
      case stPass: return "PASS " + t.text;
      case stSite: return "SITE " + t.text;
      case stUser:
        if (passthrough_ && style_) return "USER " + t.text + "@" + given(texts_.server, FTPS_SERVERNAME);
        return "USER " + t.text;
      default: return "ACCT " + t.text;
    }
  }

  // Passwords are echoed as stars and never reach the echo themselves; an
  // Ondrel server that sent its clock gets the scrambled form.
  short sendPassword(const StepText& t) {
    if (t.anonymous) return sendLine("PASS " + t.text);
    if (settings::isOn(set_, FTPB_DISPLAY_USER_COMMANDS))
      textOutput(s_, &set_, FTPN_COMMAND_ECHO, ("PASS " + std::string(t.text.size(), '*')).c_str());
    std::string command = "PASS ";
    // The scrambled block has room for an IPv4 address only; on an IPv6
    // connection it says it has none (the server's greeting clock still
    // ties it to this connection).
    static constexpr BYTE kNoAddress[4] = {};
    if (s_.serverClockValid && t.text.size() <= kScrambledPasswordMax)
      command += scramblePassword(s_.controlV6 ? kNoAddress : s_.localAddress, s_.serverClock, t.text);
    else command += t.text;
    FTPNOTIFY silent{};
    s_.notify = &silent;
    short result = sendLine(command);
    s_.notify = notify_;
    std::fill(command.begin(), command.end(), '\0');
    return result;
  }

  short sendLine(std::string command) {
    command += '\r';
    return sendCommand(s_, &set_, command.c_str(), int(command.size()), s_.notify);
  }

  short readStepReplies(int step) {
    collection_.reset();
    bool first = true;
    return readReply(s_, &set_, s_.replyLine, kReplyLineSize, notify_, [&](const char* line, int, bool) {
      collection_.add(line);
      if (step == stSite && first) {
        if (s_.workArea) copyField(s_.workArea + kWorkAreaGreeting, kReplyLineSize, line);
        identifyGreeting(s_, line, versionPrefix_);
      }
      first = false;
    });
  }

  short fail(short result) {
    // A dropped connection has already made the session "not connected".
    if (loginState(s_) != lsNotConnected) setLoginState(s_, lsConnected);
    if ((flags_ & kLoginConnect) && loginState(s_) != lsNotConnected) closeAfterFailure(s_, set_);
    if (flags_ & kLoginConnect) statusText(s_, result == kCancelled ? kStrLoginCancelled : kStrLoginFailed);
    else statusText(s_, kStrConnected);
    return finish(result);
  }

  short steps() {
    int step = stUser;
    if (passthrough_) {
      s_.bannerType = typeCode(ServerType::Unknown);
      step = style_ ? stSite : stPassthroughUser;
    }
    short last = kOk;
    while (step < kSteps) {
      StepCheck c = check(step);
      if (c == StepCheck::Skip) {
        ++step;
        continue;
      }
      if (c == StepCheck::WrongState) return finish(kNotConnected);
      if (step == stSite && style_) {
        setLoginState(s_, lsTargetReady);
        ++step;
        continue;
      }
      int next = -1;
      bool loggedIn = false;
      last = runStep(step, &next, &loggedIn);
      if (last != kOk) return fail(last);
      if (loggedIn) return identifyLoggedIn(s_, set_, notify_, versionPrefix_);
      step = next;
    }
    return finish(last);
  }

  short runStep(int step, int* next, bool* loggedIn) {
    StepText t = textOf(step);
    if (!completeText(step, t)) return kCancelled;
    if (step == stPassthroughUser || step == stUser) copyField(set_.userName, sizeof set_.userName, t.text);
    if (step == stPassthroughUser) statusText(s_, kStrSendingPassthroughUser);
    if (step == stSite) statusText(s_, kStrConnectingToTarget);
    if (step == stUser) statusText(s_, kStrSendingUser);
    bool password = step == stPassthroughPass || step == stPass;
    // Spaces at the end of a password belong to it; an empty one goes as "PASS ".
    short result = password ? sendPassword(t) : sendLine(trimmedRight(commandOf(step, t)));
    std::fill(t.text.begin(), t.text.end(), '\0');
    if (result != kOk) return result;
    result = readStepReplies(step);
    if (result != kOk) return result;
    return judgeReply(step, next, loggedIn);
  }

  short judgeReply(int step, int* next, bool* loggedIn) {
    const char* reply = s_.replyLine;
    bool target = step > stPassthroughAccount;
    *next = step + 1;
    if (isCompletion(reply)) {
      if (step == stSite) {
        setLoginState(s_, lsTargetReady);
      } else if (step == stAccount) {
        *loggedIn = true;
      } else if (target) {
        if (forcedAccount_) *next = stAccount;
        else *loggedIn = true;
      } else {
        setLoginState(s_, lsPassthroughDone);
        *next = stSite;
      }
      return kOk;
    }
    if (replyCode(reply) == replies::kNeedPassword) {
      setLoginState(s_, target ? lsTargetPassword : lsPassthroughPassword);
      return kOk;
    }
    if (replyCode(reply) == replies::kNeedAccount) {
      setLoginState(s_, target ? lsTargetAccount : lsPassthroughAccount);
      return kOk;
    }
    if (step == stAccount && forcedAccount_ && loginState(s_) != lsTargetAccount) {
      // The server did not ask for the account the settings carry: say what
      // it answered and go on logged in.
      showEngineMessage(kStrReplyLines, kStrMessageCaption, collection_.lines().c_str());
      *loggedIn = true;
      return kOk;
    }
    return kLoginRefused;
  }

  LoginContext c_;
  Session& s_ = c_.s;
  FTPSETTINGS& set_ = c_.set;
  const WORD flags_ = c_.flags;
  const LoginTexts& texts_ = c_.texts;
  ReplyCollection& collection_ = c_.collection;
  FTPNOTIFY* const notify_ = c_.notify;
  const bool passthrough_ = c_.passthrough;
  const WORD style_ = c_.style;
  std::string& versionPrefix_ = c_.versionPrefix;
  bool forcedAccount_ = false;
};

}  // namespace

short runLogin(Session& s, FTPSETTINGS& settings, WORD flags, const LoginTexts& texts, ReplyCollection collection,
               FTPNOTIFY* notify) {
  bool passthrough = settings::isOn(settings, FTPB_USE_PASSTHROUGH_SERVER);
  WORD style = settings::wordValue(settings, settings::Group::Enumeration, FTPE_PASSTHROUGH_SERVER_STYLE);
  LoginContext context{
      s, settings, flags, texts, std::move(collection), notify, passthrough, style, kDefaultVersionPrefix};
  return LoginRun(std::move(context)).run();
}

}  // namespace ftpcore::login
