// FTPLOGIN once the server has accepted the login: the session's fresh
// state, SYST, PWD, the ABOR probe and the server type.
#include <platform/kernel.h>

#include <cstring>
#include <string>

#include <ftpcore_strings.h>

#include "control/control_channel.h"
#include "control/feature_request.h"
#include "control/reply_code.h"
#include "listing/listing_session.h"
#include "login/host_fields.h"
#include "login/identification.h"
#include "login/login_run.h"
#include "login/server_profiles.h"
#include "servertypes/server_table.h"
#include "session/bracket.h"
#include "session/result_codes.h"
#include "settings/record_access.h"

namespace ftpcore::login {

namespace {

using settings::Group;

constexpr size_t kPwdReplyKept = 69;

// Without DISPLAY-USER-COMMANDS the probes run unseen: no status, no echo,
// no replies.
class Withheld {
 public:
  Withheld(Session& s, const FTPSETTINGS& settings) : s_(s), saved_(s.notify) {
    if (!settings::isOn(settings, FTPB_DISPLAY_USER_COMMANDS)) s_.notify = &silent_;
  }
  ~Withheld() { s_.notify = saved_; }
  FTPNOTIFY* notify() const { return s_.notify; }

 private:
  Session& s_;
  FTPNOTIFY* saved_;
  FTPNOTIFY silent_{};
};

class Identification {
 public:
  Identification(Session& s, FTPSETTINGS& settings, FTPNOTIFY* notify, std::string& versionPrefix)
      : s_(s), set_(settings), notify_(notify), versionPrefix_(versionPrefix) {}

  short run() {
    resetSession();
    stampLogin();
    askSystem();
    askFeatures();
    short result = askDirectory();
    if (result != kOk) return failAfterLogin(result);
    decideType();
    storeCurrentDirectory(s_, pwdReply_.c_str());
    result = probeAbort();
    if (result != kOk) return failAfterLogin(result);
    loadLayout();
    announce();
    statusText(s_, kStrLoggedIn);
    sendNotify(s_, FTPN_LOGGED_IN, nullptr);
    sendNotify(s_, FTPN_FINISHED, nullptr);
    endBracket(s_);
    bool known = s_.serverType != ServerType::Unknown;
    return known || settings::isOn(set_, FTPB_FILENAMES_ONLY) ? kOk : kUnknownFormat;
  }

 private:
  void resetSession() {
    setLoginState(s_, lsLoggedIn);
    s_.serverTraits = 0;
    s_.detectedColumns = 0;
    s_.serverType = kTypeSettingUp;
    s_.profile = 0;
    applyHostFields(s_, &set_);
    s_.serverType = typeCode(ServerType::Unknown);
    s_.dateFormat.listingWord = listing::kOrderUnknown;
    s_.currentDirectory[0] = 0;
    s_.sampleLineCount = 0;
    if (s_.workArea) s_.workArea[kWorkAreaSampleLine] = 0;
    s_.timedOut = 0;
  }

  void stampLogin() {
    set_.loggedIn = 1;
    settings::setStatus(set_, FTPV_TIME_SINCE_LOGIN, GetTickCount());
    settings::setStatus(set_, FTPV_TRANSFER_ELAPSED_TIME, 0);
    settings::setStatus(set_, FTPV_TRANSFER_SPEED, 0);
    PLATFORMTIME now{};
    PlatformGetLocalTime(&now);
    settings::setStatus(set_, FTPV_TIME_LOGGED_IN,
                        DWORD(now.second) * 1000 + DWORD(now.hour) * 3600000 + DWORD(now.minute) * 60000);
    s_.today[0] = WORD(now.year - 1900);
    s_.today[1] = now.month;
    s_.today[2] = now.day;
  }

  short exchange(const char* command, FTPNOTIFY* notify) {
    return exchangeCommand(s_, &set_, command, nullptr, 0, notify, 0);
  }

  void askSystem() {
    Withheld quiet(s_, set_);
    statusText(s_, kStrGettingType);
    if (exchange("SYST\r", quiet.notify()) != kOk) return;
    systReply_ = s_.replyLine;
    identifySystReply(s_, systReply_.c_str());
  }

  // What the server offers beyond the basic commands. A server that does
  // not know FEAT answers 500 and offers nothing; a lost connection shows
  // in PWD's answer.
  void askFeatures() {
    Withheld quiet(s_, set_);
    askServerFeatures(s_, &set_, quiet.notify());
  }

  short askDirectory() {
    if (serverRow(s_.serverType).has(kQuirkDirectoryHeader)) return kOk;
    statusText(s_, kStrGettingCurrentDirectory);
    short result = exchange("PWD\r", notify_);
    if (result != kOk) return result;
    pwdReply_ = std::string(s_.replyLine).substr(0, kPwdReplyKept);
    if (!isRefusal(pwdReply_.c_str())) return kOk;
    statusText(s_, kStrGettingType);
    result = exchange("XPWD\r", notify_);
    if (result != kOk) return result;
    pwdReply_ = std::string(s_.replyLine).substr(0, kPwdReplyKept);
    if (isCompletion(pwdReply_.c_str())) s_.serverTraits |= kTraitXCommands;
    return kOk;
  }

  void decideType() {
    if (s_.serverType != ServerType::Unknown) return;
    s_.serverType = typeFromPwdReply(s_, pwdReply_.c_str());
    if (s_.serverType != ServerType::Unknown) return;
    const char* greeting = s_.workArea ? s_.workArea + kWorkAreaGreeting : "";
    const ProfileRecord* profile = findMatchingProfile(s_, greeting, systReply_.c_str());
    if (!profile) return;
    if (profile->noVersion) versionPrefix_ = kNoVersionPrefix;
    else if (!profileString(*profile, psVersionPrefix).empty())
      versionPrefix_ = std::string(profileString(*profile, psVersionPrefix));
    extractVersion(s_, greeting, versionPrefix_);
    s_.serverType = typeCode(ServerType::Profile);
    ServerProfile parts = profileOf(*profile);
    setProfileRow(parts.layout, parts.behaviour, parts.wildcards);
  }

  short probeAbort() {
    Withheld quiet(s_, set_);
    statusText(s_, kStrCheckingCancel);
    short result = exchange("ABOR\r", quiet.notify());
    if (result != kOk) return result;
    if (isCompletion(s_.replyLine)) s_.serverTraits |= kTraitAbortWorks;
    else s_.serverTraits &= WORD(~kTraitAbortWorks);
    return kOk;
  }

  void loadLayout() {
    WORD& type = s_.serverType;
    const bool unix = type == ServerType::Unix || type == ServerType::UnixBsd;
    if (unix && settings::isOn(set_, FTPB_DURARERI_ROZARAR_OV)) type = typeCode(ServerType::VictoriaCollege);
    if (type != ServerType::Unknown && settings::isOn(set_, FTPB_AUTO_DETECT_SERVER)) {
      settings::setWordValue(set_, Group::Number, FTPNUM_SERVER_NAME_COLUMN, 0);
      settings::setWordValue(set_, Group::Number, FTPNUM_SERVER_NAME_LENGTH, 0);
      settings::setWordValue(set_, Group::Number, FTPNUM_SERVER_TYPE, type);
    }
    bool builtIn = settings::wordValue(set_, Group::Number, FTPNUM_SERVER_NAME_COLUMN) == 0 &&
                   settings::wordValue(set_, Group::Number, FTPNUM_SERVER_NAME_LENGTH) == 0;
    s_.defaultColumns = builtIn ? 1 : 0;
    if (builtIn) applyHostFields(s_, &set_);
  }

  void announce() {
    if (settings::isOn(set_, FTPB_FILENAMES_ONLY) || !settings::isOn(set_, FTPB_AUTO_DETECT_SERVER)) return;
    if (!s_.notify || !s_.notify->callback) return;
    char pattern[64];
    if (s_.serverType == ServerType::Unknown) {
      engineString(kStrCannotDetermineType, pattern, sizeof pattern);
      textOutput(s_, &set_, FTPN_ERROR_LINE, pattern);
      return;
    }
    bool known = false;
    std::string name = hostDisplayName(s_, &set_, 128, &known);
    engineString(kStrAssuming, pattern, sizeof pattern);
    std::string line;
    for (const char* p = pattern; *p; ++p) {
      if (p[0] == '%' && p[1] == 's') {
        line += name;
        ++p;
      } else {
        line += *p;
      }
    }
    textOutput(s_, &set_, FTPN_OUTPUT, line.c_str());
  }

  short failAfterLogin(short result) {
    if (loginState(s_) != lsNotConnected) closeAfterFailure(s_, set_);
    set_.loggedIn = 0;
    statusText(s_, result == kCancelled ? kStrLoginCancelled : kStrLoginFailed);
    sendNotify(s_, FTPN_FINISHED, nullptr);
    endBracket(s_);
    return result;
  }

  Session& s_;
  FTPSETTINGS& set_;
  FTPNOTIFY* notify_;
  std::string& versionPrefix_;
  std::string systReply_;
  std::string pwdReply_ = " ";
};

}  // namespace

short identifyLoggedIn(Session& s, FTPSETTINGS& settings, FTPNOTIFY* notify, std::string& versionPrefix) {
  return Identification(s, settings, notify, versionPrefix).run();
}

}  // namespace ftpcore::login
