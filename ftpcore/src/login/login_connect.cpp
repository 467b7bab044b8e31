// FTPLOGIN's first step: the control connection and the greeting.
#include <cstring>
#include <string>

#include <ftpcore_strings.h>

#include "control/control_channel.h"
#include "control/reply_code.h"
#include "login/identification.h"
#include "login/login_prompt.h"
#include "login/login_run.h"
#include "session/bracket.h"
#include "session/result_codes.h"
#include "transport/control_connection.h"

namespace ftpcore::login {

namespace {

constexpr size_t kTextMax = 63;

class Connection {
 public:
  explicit Connection(LoginContext& c) : c_(c) {}

  short run() {
    if (loginState(c_.s) != lsNotConnected)
      return c_.endOnly(kNotInitialized);  // connecting is refused in any other state
    std::string host = c_.passthrough ? c_.given(c_.texts.passthroughServer, FTPS_PASSTHROUGH_SERVERNAME)
                                      : c_.given(c_.texts.server, FTPS_SERVERNAME);
    if (host.empty() && c_.flags == kLoginAllWithPrompts &&
        !askLoginText(c_.s, c_.passthrough ? kPromptPassthroughServer : kPromptServer, false, &host))
      return c_.endOnly(kCancelled);
    host = trimmedRight(host);
    if (host.size() > kTextMax) host.resize(kTextMax);
    if (host.empty()) return c_.endOnly(kCannotConnect);
    copyField(c_.set.hostName, sizeof c_.set.hostName, host);
    short result = openControlConnection(c_.s, &c_.set, host.c_str(), c_.notify);
    if (result != kOk) {
      statusText(c_.s, result == kCancelled ? kStrLoginCancelled : kStrConnectFailed);
      return c_.endOnly(result);
    }
    statusText(c_.s, kStrWaiting);
    return readGreeting();
  }

  // Reads replies until one that is not preliminary. The line the banner
  // table knows (a multi-line greeting may name the server on any line)
  // is the greeting; otherwise the final line is.
  short readGreeting() {
    char line[kReplyLineSize] = "";
    std::string matched;
    do {
      c_.collection.reset();
      short result = readReply(c_.s, &c_.set, line, sizeof line, c_.notify, [&](const char* got, int, bool) {
        c_.collection.add(got);
        if (matched.empty() && bannerTypeOf(got, nullptr) != ServerType::Unknown) matched = got;
      });
      if (result != kOk) {
        closeConnections(c_.s, &c_.set, true);
        statusText(c_.s, result == kCancelled ? kStrLoginCancelled : kStrConnectFailed);
        return c_.endOnly(result);
      }
      // Preliminary replies and the greeting they precede are one answer
      // to the connection: a server cannot keep it waiting with one more.
      if (isPreliminary(line)) continueReply(c_.s);
    } while (isPreliminary(line));
    std::memcpy(c_.s.replyLine, line, sizeof line);
    std::string greeting = matched.empty() ? std::string(line) : matched;
    if (c_.s.workArea) copyField(c_.s.workArea + kWorkAreaGreeting, kReplyLineSize, greeting);
    sendNotify(c_.s, FTPN_FINISHED, nullptr);
    if (!isCompletion(line)) {
      closeConnections(c_.s, &c_.set, false);
      setLoginState(c_.s, lsNotConnected);
      statusText(c_.s, kStrConnectFailed);
      return c_.endOnly(kGreetingRefused);
    }
    c_.set.connected = 1;
    sendNotify(c_.s, FTPN_CONNECTED, nullptr);
    statusText(c_.s, kStrConnected);
    setLoginState(c_.s, c_.passthrough && c_.style ? lsPassthroughDone : lsConnected);
    identifyGreeting(c_.s, greeting.c_str(), c_.versionPrefix);
    return kOk;
  }

 private:
  LoginContext& c_;
};

}  // namespace

short connectToServer(LoginContext& c) {
  short result = Connection(c).run();
  return result == kOk ? negotiateTls(c) : result;
}

}  // namespace ftpcore::login
