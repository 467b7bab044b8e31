// AUTH TLS after the greeting, then PBSZ 0 and PROT P, per the session's
// TLS level. Under "required" nothing of the login goes out unless the
// control connection is protected; under "when offered" a server without
// TLS gets the login in clear after a visible note. A handshake that fails
// ends the connection whatever the level: the server said it speaks TLS,
// so clear text after a failed handshake would only help an attacker who
// broke it on purpose.
#include <string>

#include <ftpcore_strings.h>

#include "control/control_channel.h"
#include "control/reply_code.h"
#include "login/login_run.h"
#include "session/bracket.h"
#include "session/result_codes.h"
#include "session/tls_state.h"
#include "transport/control_connection.h"
#include "transport/tls_connection.h"

namespace ftpcore::login {

namespace {

constexpr int kAuthAccepted = 234;

class TlsNegotiation {
 public:
  explicit TlsNegotiation(LoginContext& c) : c_(c), level_(c.s.tls ? c.s.tls->level : WORD(FTPTLS_OFF)) {}

  short run() {
    if (level_ == FTPTLS_OFF) return kOk;
    if (!tlsAvailable(s_)) return required() ? end(kTlsUnavailable) : note(kStrTlsNotAvailable);
    short result = exchange("AUTH TLS");
    if (result != kOk) return end(result);
    // 500, 502, 504, 530, 534 and the like: the server offers no TLS.
    if (replyCode(s_.replyLine) != kAuthAccepted) return required() ? end(kTlsRequired) : note(kStrTlsNotOffered);
    statusText(s_, kStrTlsStarting);
    result = protectControlConnection(s_, &c_.set, c_.set.hostName);
    if (result != kOk) return end(result);
    return protectData();
  }

 private:
  bool required() const { return level_ == FTPTLS_REQUIRED; }

  short protectData() {
    short result = exchange("PBSZ 0");
    if (result == kOk && isCompletion(s_.replyLine)) result = exchange("PROT P");
    if (result != kOk) return end(result);
    if (isCompletion(s_.replyLine)) {
      s_.tls->data = true;
      return kOk;
    }
    return required() ? end(kTlsRequired) : note(kStrTlsDataClear);
  }

  short exchange(std::string command) {
    command += '\r';
    short result = sendCommand(s_, &c_.set, command.c_str(), int(command.size()), c_.notify);
    if (result != kOk) return result;
    return readReply(s_, &c_.set, s_.replyLine, kReplyLineSize, c_.notify);
  }

  short note(unsigned text) {
    char line[200] = "";
    engineString(text, line, sizeof line);
    textOutput(s_, &c_.set, FTPN_OUTPUT, line);
    return kOk;
  }

  // The connection ends before anything of the login is sent.
  short end(short result) {
    dropSession(s_, &c_.set, result);
    statusText(s_, kStrConnectFailed);
    return c_.endOnly(result);
  }

  LoginContext& c_;
  Session& s_ = c_.s;
  const WORD level_;
};

}  // namespace

short negotiateTls(LoginContext& c) { return TlsNegotiation(c).run(); }

}  // namespace ftpcore::login
