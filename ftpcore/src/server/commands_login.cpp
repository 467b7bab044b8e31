// USER, PASS, ACCT, REIN, QUIT and what a completed login sets up.
#include <cstdio>
#include <platform/dos.h>
#include <platform/kernel.h>

#include <cstring>

#include <ftpcore_strings.h>

#include "server/config_store.h"
#include "server/engine.h"
#include "server/login.h"

namespace ftpcore::server {

namespace {

// Takes a session from a name to a counted login and back again. commandUser loads the user
// record, commandPass checks the secret against it, and completeLogin then stops at the first
// thing still missing, so commandAcct can run it again once the account is there. Nothing is
// counted until the checks in completeLogin have passed; from then on s.loggedIn guards the
// server's loggedIn and anonymous counts, which logout lowers. forgetLogin also wipes the user
// record, leaving the connection ready for another USER.
constexpr size_t kNameLimit = 30;

std::string userName(const ServerSession& s) { return std::string(s.user.name, strnlen(s.user.name, 31)); }

// The length is bounded by the field, so a password that fills it without a closing zero is still
// read correctly.
std::string storedPassword(const ServerSession& s) {
  return std::string(s.user.password, strnlen(s.user.password, sizeof s.user.password));
}

// A first password byte of 1 marks a record for which no user exists; disabled() treats that like
// a switched-off user, so PASS fails both the same way.
bool noSuchUser(const ServerSession& s) { return s.user.password[0] == 1; }
bool disabled(const ServerSession& s) { return noSuchUser(s) || s.user.values[SERVERU_DISABLE_USER]; }

void failLogin(ServerSession& s) {
  std::string name = userName(s);
  s.loginState = LoginState::expectingUser;
  std::strcpy(s.status, "[no user]");
  // The count comes first in the condition because it must happen whatever the log filter says;
  // the line is logged only for the failure that gets the address rejected.
  if (countFailedLogin(s.client, s.clientAddress, s.global) && (s.filter & 0x10)) {
    const BYTE* a = s.clientAddress;
    if (s.client.v6) logLine(s, FTPSRVN_INFO, formatText(kLogRejectedText, addressText(s.client).c_str()));
    else logLine(s, FTPSRVN_INFO, formatText(kLogRejected, LONG(a[0]), LONG(a[1]), LONG(a[2]), LONG(a[3])));
  }
  answerWrongPassword(s, name);
}

void sendWelcome(ServerSession& s) {
  std::string name = userName(s);
  if (!s.noWelcome) {
    SERVERGLOBAL lists{};
    // The texts are read afresh into a local record, whose blocks are released below.
    SERVERREADGLOBAL(&lists, SERVERREAD_LISTS_ONLY | SERVERREAD_WELCOME_ALL | SERVERREAD_WELCOME_USER |
                                 SERVERREAD_WELCOME_ANON);
    bool plainUser = !isAnonymous(s) && !isOwner(s);
    struct {
      bool wanted;
      HGLOBAL block;
    } parts[] = {{!s.user.values[SERVERU_DISABLE_WELCOME_ALL], lists.welcomeAll},
                 {plainUser && !s.user.values[SERVERU_DISABLE_WELCOME_USER], lists.welcomeUser},
                 {isAnonymous(s) && !s.user.values[SERVERU_DISABLE_WELCOME_ANON], lists.welcomeAnon}};
    for (auto& part : parts) {
      if (part.wanted)
        for (const std::string& line : blockToLines(part.block))
          queueLine(s, kMaskNormal, formatText(kReplyLoggedInLine, line.c_str()));
      // Freed even when the user is not shown this text, since the read may have filled all three
      // blocks.
      if (part.block) GlobalFree(part.block);
    }
  }
  reply(s, kReplyLoggedIn, name.c_str());
}

bool enterDefaultDirectory(ServerSession& s) {
  const DirectoryEntry& first = s.directories.front();
  std::string target = first.path;
  WORD attributes = 0;
  bool ok = !target.empty() && QFILEGETATTRIBUTES(target.c_str(), &attributes) && (attributes & QFILE_ATTR_DIRECTORY);
  if (!ok && isOwner(s)) {
    target = "C:\\";
    ok = true;
  }
  if (!ok) return false;
  s.currentDirectory = resolvePath(s, target);
  return !s.currentDirectory.empty();
}

}  // namespace

void commandUser(ServerSession& s, const std::string& arg) {
  std::string name = arg;
  // In this mode "joe@host" logs in as "joe"; a name without '@' stays whole, as find then returns
  // npos.
  if (s.server->passthrough == 1) name = name.substr(0, name.find('@'));
  // Cut before the leading '-' is removed, so a dash leaves at most 29 characters of name. The
  // zeroed record supplies the terminator after the copy.
  if (name.size() > kNameLimit) name.resize(kNameLimit);
  s.noWelcome = !name.empty() && name[0] == '-';
  if (s.noWelcome) name.erase(0, 1);
  // The record holds the handle of this block, so it must be freed before the memset erases it.
  if (s.user.directories) GlobalFree(s.user.directories);
  std::memset(&s.user, 0, sizeof s.user);
  std::memcpy(s.user.name, name.c_str(), name.size());
  // The global record has to be read first, because reading the user takes it as input.
  SERVERREADGLOBAL(&s.global, 0);
  SERVERREADUSER(&s.user, &s.global);
  s.directories = directoriesOf(s.user);
  // Refused before PASS, so that the password never crosses in clear.
  if (!s.tlsControl && mustUseTls(s)) {
    s.loginState = LoginState::expectingUser;
    return reply(s, kReplyUserNeedsTls);
  }
  s.loginState = LoginState::expectingPass;
  std::strcpy(s.status, "[no password]");
  // A disabled anonymous user gets the ordinary password prompt and is turned down at PASS.
  if (isAnonymous(s) && !disabled(s)) {
    reply(s, kReplyGuestNeedsEmail);
  } else {
    // Also a user with no password stored is asked for one: none lets it in.
    reply(s, kReplyNeedPassword, name.c_str());
  }
}

void commandPass(ServerSession& s, const std::string& arg) {
  if (disabled(s)) return failLogin(s);
  if (isAnonymous(s)) {
    s.email = arg.substr(0, kNameLimit);
    if (s.user.values[SERVERU_RESOLVE_PASSWORD]) return checkEmailHost(s);
    return completeLogin(s);
  }
  std::string stored = storedPassword(s);
  // Without this test an empty PASS would equal an empty stored password.
  if (stored.empty()) return failLogin(s);
  bool plainAllowed = !s.user.values[SERVERU_FORCE_ENCRYPTION];
  bool ok = plainAllowed && sameTextIgnoringCase(arg, stored);
  // Also tried when plain text is allowed but did not match; with SERVERU_FORCE_ENCRYPTION it is
  // the only way in.
  if (!ok) ok = scrambledPasswordMatches(s, arg, stored);
  if (!ok) return failLogin(s);
  completeLogin(s);
}

void commandAcct(ServerSession& s, const std::string& arg) {
  if (s.loggedIn) return reply(s, kReplySuperfluousNow, "ACCT");
  if (s.loginState != LoginState::expectingAccount) return reply(s, kReplyBadSequence, "ACCT");
  if (arg.empty()) return reply(s, kReplyAccountBlank);
  s.account = arg.substr(0, kNameLimit);
  completeLogin(s);
}

// Each early return leaves the counts untouched, and the refusals reset the state to
// expectingUser.
void completeLogin(ServerSession& s) {
  ServerRecord& server = *s.server;
  std::string name = userName(s);
  if (s.user.values[SERVERU_REQUEST_ACCOUNT] && s.account.empty()) {
    s.loginState = LoginState::expectingAccount;
    std::strcpy(s.status, "[no account]");
    return reply(s, kReplyNeedAccount, name.c_str());
  }
  if (s.user.values[SERVERU_RESOLVE_IP_ADDRESS] && !s.clientName[0]) return checkClientName(s);
  if (s.directories.empty() || !enterDefaultDirectory(s)) {
    s.loginState = LoginState::expectingUser;
    return reply(s, DataState::close, kMaskNormal, kReplyNoDefaultDirectory);
  }
  // This session is not in the count yet, so with a limit of 10 the tenth user gets in and the
  // eleventh is refused. Owners are exempt.
  if (!isOwner(s) && server.loggedIn >= s.global.values[SERVERG_MAX_USERS]) {
    s.loginState = LoginState::expectingUser;
    return reply(s, DataState::close, kMaskNormal, kReplyTooManyUsers, LONG(server.loggedIn));
  }
  if (isAnonymous(s) && server.anonymous >= s.global.values[SERVERG_MAX_ANON_USERS]) {
    s.loginState = LoginState::expectingUser;
    return reply(s, DataState::close, kMaskNormal, kReplyTooManyAnonymous, LONG(server.anonymous));
  }
  s.loginState = LoginState::loggedIn;
  s.loggedIn = true;
  s.loginTime = GetTickCount();
  s.cpuMilliseconds = 0;
  s.rights = isOwner(s) ? 0xFF : s.directories.front().rights;
  s.filter = s.user.values[SERVERU_LOGGING_FILTER];
  WORD kindBit = isAnonymous(s) ? 0x40 : isOwner(s) ? 0x80 : 0x20;
  // Without the bit for the user's kind, the whole filter is cleared. A filter of 0x28 logs the
  // directory below for a plain user (0x20 is set), but becomes 0 for an anonymous one (0x40 is
  // not).
  if (!(s.filter & kindBit)) s.filter = 0;
  s.slice = s.user.values[SERVERU_TIME_SLICE] ? s.user.values[SERVERU_TIME_SLICE] : 3600000;
  s.boost = s.user.values[SERVERU_TIME_SLICE_BOOST];
  // Widened before multiplying: 65535 * 60000 is 3,932,100,000, which fits a DWORD but not a
  // signed 32-bit int.
  s.maxIdle = DWORD(s.user.values[SERVERU_MAX_IDLE_TIME]) * 60000;
  s.maxLogin = DWORD(s.user.values[SERVERU_MAX_LOGIN_TIME]) * 60000;
  // Indexed by drive letter, C being 2, so the path must begin with an upper-case letter.
  s.driveMemory[s.currentDirectory[0] - 'A'] = s.currentDirectory;
  if (s.filter & 0x08) logLine(s, FTPSRVN_INFO, formatText(kLogDefaultDirectory, shown(s, s.currentDirectory).c_str()));
  ++server.loggedIn;
  if (isAnonymous(s)) ++server.anonymous;
  std::snprintf(s.status, sizeof s.status, "[idle]");
  event(FTPSRVN_USERS, WORD(server.loggedIn));
  event(FTPSRVN_SESSION_CHANGED, 0);
  event(FTPSRVN_LOGGED_IN, 0);
  sendWelcome(s);
}

// Does nothing unless logged in, so a second call cannot lower the counts twice. The user record
// is left in place.
void logout(ServerSession& s) {
  if (!s.loggedIn) return;
  ServerRecord& server = *s.server;
  // Unsigned subtraction gives the right span even if the tick counter wrapped once in between.
  DWORD seconds = (GetTickCount() - s.loginTime) / 1000;
  std::string name = userName(s);
  addStatistics(name.c_str(), seconds, s.cpuMilliseconds);
  if (isOwner(s) && !s.currentDirectory.empty())
    WritePrivateProfileString(name.c_str(), "DEFAULT-DIRECTORY", s.currentDirectory.c_str(), userProfile());
  --server.loggedIn;
  if (isAnonymous(s)) --server.anonymous;
  s.loggedIn = false;
  s.loggingInSince = GetTickCount();
}

void forgetLogin(ServerSession& s) {
  if (s.loggedIn) {
    // Must run before the record is wiped, as it takes the user's name from there; the event after
    // it then carries the lowered count.
    logout(s);
    event(FTPSRVN_USERS, WORD(s.server->loggedIn));
    event(FTPSRVN_LOGGED_OUT, 0);
  }
  s.loginState = LoginState::expectingUser;
  if (s.user.directories) GlobalFree(s.user.directories);
  std::memset(&s.user, 0, sizeof s.user);
  s.directories.clear();
  s.restartAt = 0;
  // A leftover account would let the next user skip the account request in completeLogin.
  s.account.clear();
  s.email.clear();
  std::strcpy(s.status, "[no user]");
}

void commandRein(ServerSession& s, const std::string&) {
  forgetLogin(s);
  reply(s, kReplyServiceReady);
}

void commandQuit(ServerSession& s, const std::string&) { reply(s, DataState::close, kMaskNormal, kReplyClosing); }

}  // namespace ftpcore::server
