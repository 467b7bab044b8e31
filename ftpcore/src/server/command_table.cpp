// The 35 commands with their state flags, and dispatching a command line.
#include <cstdio>
#include <cstring>

#include "server/engine.h"

namespace ftpcore::server {

namespace {

constexpr int kUnknown = 35;
constexpr int kPass = 13;
constexpr int kRnto = 22;

// First flag: ' ' any state, 's' logged in, 'u' expecting USER, 'p'
// expecting PASS. Second: '+' argument required, '-' none used, ' ' optional.
constexpr const char* kCommands[35] = {
    " -ABOR", " +ACCT", "s+ALLO", "s+APPE", "s-CDUP", "s CWD",  "s+DELE", "  HELP", "s LIST",
    "s+MKD",  "  MODE", "s NLST", " -NOOP", "p PASS", "s PASV", "s+PORT", "s-PWD",  " -QUIT",
    " -REIN", "s+RETR", "s+RMD",  "s+RNFR", "s+RNTO", "s+SITE", "  STAT", "s+STOR", "  STRU",
    " -SYST", "  TYPE", "u+USER", "s-XCUP", "s XCWD", "s+XMKD", "s-XPWD", "s+XRMD",
};

bool sameVerb(const std::string& verb, const char* name) {
  if (verb.size() != std::strlen(name)) return false;
  for (size_t i = 0; i < verb.size(); ++i) {
    char c = verb[i];
    if (c >= 'a' && c <= 'z') c = char(c - 32);
    if (c != name[i]) return false;
  }
  return true;
}

int lookUp(const std::string& verb) {
  for (int i = 0; i < 35; ++i)
    if (sameVerb(verb, kCommands[i] + 2)) return i;
  return kUnknown;
}

constexpr size_t kLongestVerb = 4;

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// What a reply and the log show of a line that is no command: its leading
// letters, no more than a verb has. The rest may be a mistyped password
// ("PASS<TAB>secret", "PASSsecret", a stray byte inside the verb).
std::string shownVerb(const std::string& line) {
  size_t n = 0;
  while (n < line.size() && n < kLongestVerb && isLetter(line[n])) ++n;
  return line.substr(0, n);
}

std::string starredFrom(const std::string& line, size_t from) {
  return line.substr(0, from) + std::string(line.size() - from, '*');
}

// An anonymous user's PASS carries the e-mail address, which is logged.
void logCommand(ServerSession& s, int index) {
  if (!(s.filter & 0x10)) return;
  std::string text = s.line;
  if (index == kUnknown) text = starredFrom(s.line, shownVerb(s.line).size());
  if (index == kPass && !isAnonymous(s)) text = starredFrom(s.line, s.argument);
  logLine(s, FTPSRVN_COMMAND, text);
}

void run(ServerSession& s, int index, const std::string& arg) {
  switch (index) {
    case 0: return commandAbor(s);
    case 1: return commandAcct(s, arg);
    case 2: return commandAllo(s, arg);
    case 3: return commandStore(s, arg, true);
    case 4: case 30: return commandCwd(s, "..");
    case 5: case 31: return commandCwd(s, arg);
    case 6: return commandDele(s, arg);
    case 7: return commandHelp(s, arg);
    case 8: return commandList(s, arg, false);
    case 9: case 32: return commandMkd(s, arg);
    case 10:
      return (arg.size() == 1 && (arg[0] | 0x20) == 's') ? reply(s, 15008) : reply(s, 15085);
    case 11: return commandList(s, arg, true);
    case 12: return reply(s, 15003, "NOOP");
    case 13: return commandPass(s, arg);
    case 14: return commandPasv(s);
    case 15: return commandPort(s, arg);
    case 16: case 33: return commandPwd(s);
    case 17: return reply(s, DataState::close, kMaskNormal, 15042);
    case 18: return commandRein(s);
    case 19: return commandRetr(s, arg);
    case 20: case 34: return commandRmd(s, arg);
    case 21: return commandRnfr(s, arg);
    case 22: return commandRnto(s, arg);
    case 23: return commandSite(s, arg);
    case 24: return commandStat(s, arg);
    case 25: return commandStore(s, arg, false);
    case 26:
      return (arg.size() == 1 && (arg[0] | 0x20) == 'f') ? reply(s, 15009) : reply(s, 15086);
    case 27: return reply(s, s.user.values[SERVERU_UNIX_STYLE] ? 15038 : 15039);
    case 28: return commandType(s, arg);
    case 29: return commandUser(s, arg);
    default: return;
  }
}

}  // namespace

const char* commandVerb(int index) { return index >= 0 && index < 35 ? kCommands[index] + 2 : ""; }
int commandCount() { return 35; }

void dispatch(ServerSession& s) {
  size_t space = s.line.find(' ');
  std::string verb = s.line.substr(0, space);
  size_t argAt = space == std::string::npos ? s.line.size() : s.line.find_first_not_of(' ', space);
  if (argAt == std::string::npos) argAt = s.line.size();
  s.argument = argAt;
  std::string arg = s.line.substr(argAt);
  int index = lookUp(verb);
  s.command = index;
  logCommand(s, index);
  s.lastCommand = GetTickCount();
  if (index != kRnto) s.renamePending = false;
  if (index == kUnknown) return reply(s, 15075, shownVerb(verb).c_str());
  const char* entry = kCommands[index];
  char need = entry[0];
  if (need != ' ' && need != s.loginState) {
    if (s.loggedIn || need != 's') return reply(s, 15081, entry + 2);
    return reply(s, 15089);
  }
  if (entry[1] == '+' && arg.empty()) return reply(s, 15077, entry + 2);
  if (s.loggedIn) std::snprintf(s.status, sizeof s.status, "%s", entry + 2);
  run(s, index, arg);
}

}  // namespace ftpcore::server
