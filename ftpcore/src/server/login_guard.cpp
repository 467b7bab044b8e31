// Guessing passwords is made slow and short: the answer to a wrong password
// waits in the session's pause state (the other sessions are served
// meanwhile), and a connection ends after a few wrong passwords.
#include <platform/kernel.h>

#include <ftpcore_strings.h>

#include "server/config_store.h"
#include "server/engine.h"

namespace ftpcore::server {

namespace {

// Settings of "FTP Server Global Data" beside the keyword table; 0 turns
// either off.
constexpr const char* kTriesKey = "MAX-PASSWORD-TRIES";
constexpr WORD kDefaultTries = 3;
constexpr const char* kDelayKey = "FAILED-LOGIN-DELAY";  // seconds
constexpr WORD kDefaultDelay = 1;
constexpr DWORD kMillisecondsPerSecond = 1000;

WORD globalSetting(const char* key, WORD fallback) {
  return profileNumber(kGlobalSection, key, fallback, globalProfile());
}

}  // namespace

void answerWrongPassword(ServerSession& s, const std::string& user) {
  ++s.failedPasswords;
  reply(s, kReplyLoginRefused, user.c_str());
  WORD tries = globalSetting(kTriesKey, kDefaultTries);
  if (tries && s.failedPasswords >= tries) reply(s, DataState::close, kMaskNormal, kReplyTooManyFailedLogins);
  pauseSession(s, DWORD(globalSetting(kDelayKey, kDefaultDelay)) * kMillisecondsPerSecond);
}

void pauseSession(ServerSession& s, DWORD milliseconds) {
  if (!milliseconds) return;
  s.afterPause = s.state;
  s.pauseUntil = GetTickCount() + milliseconds;
  s.state = DataState::pause;
}

bool runPause(ServerSession& s, DWORD now) {
  if (int(now - s.pauseUntil) < 0) return false;
  s.state = s.afterPause;
  return true;
}

}  // namespace ftpcore::server
