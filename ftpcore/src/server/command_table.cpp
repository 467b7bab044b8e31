// The 35 commands with their rules, and dispatching a command line.
#include "server/command_table.h"

#include <cstdio>
#include <platform/kernel.h>
#include <platform/shared/text_case.h>

#include <algorithm>
#include <iterator>

#include <ftpcore_strings.h>

#include "server/engine.h"

namespace ftpcore::server {

namespace {

constexpr StateRule kAnyState = StateRule::anyState, kLoggedIn = StateRule::loggedIn,
                    kExpectingUser = StateRule::expectingUser, kExpectingPass = StateRule::expectingPass;
constexpr ArgumentRule kArgOptional = ArgumentRule::optional, kArgRequired = ArgumentRule::required,
                       kArgUnused = ArgumentRule::unused;

// In this order in HELP's list; the X forms are the older names.
constexpr ServerCommand kCommands[] = {
    {"ABOR", kAnyState, kArgUnused, kFlagRunsDuringTransfer, commandAbor},
    {"ACCT", kAnyState, kArgRequired, 0, commandAcct},
    {"ALLO", kLoggedIn, kArgRequired, 0, commandAllo},
    {"APPE", kLoggedIn, kArgRequired, 0, commandAppe},
    {"CDUP", kLoggedIn, kArgUnused, 0, commandCdup},
    {"CWD", kLoggedIn, kArgOptional, 0, commandCwd},
    {"DELE", kLoggedIn, kArgRequired, 0, commandDele},
    {"HELP", kAnyState, kArgOptional, 0, commandHelp},
    {"LIST", kLoggedIn, kArgOptional, 0, commandList},
    {"MKD", kLoggedIn, kArgRequired, 0, commandMkd},
    {"MODE", kAnyState, kArgOptional, 0, commandMode},
    {"NLST", kLoggedIn, kArgOptional, 0, commandNlst},
    {"NOOP", kAnyState, kArgUnused, 0, commandNoop},
    {"PASS", kExpectingPass, kArgOptional, kFlagSecretArgument, commandPass},
    {"PASV", kLoggedIn, kArgOptional, 0, commandPasv},
    {"PORT", kLoggedIn, kArgRequired, 0, commandPort},
    {"PWD", kLoggedIn, kArgUnused, 0, commandPwd},
    {"QUIT", kAnyState, kArgUnused, 0, commandQuit},
    {"REIN", kAnyState, kArgUnused, 0, commandRein},
    {"RETR", kLoggedIn, kArgRequired, 0, commandRetr},
    {"RMD", kLoggedIn, kArgRequired, 0, commandRmd},
    {"RNFR", kLoggedIn, kArgRequired, 0, commandRnfr},
    {"RNTO", kLoggedIn, kArgRequired, kFlagTakesRename, commandRnto},
    {"SITE", kLoggedIn, kArgRequired, 0, commandSite},
    {"STAT", kAnyState, kArgOptional, kFlagProgressDuringTransfer, commandStat},
    {"STOR", kLoggedIn, kArgRequired, 0, commandStor},
    {"STRU", kAnyState, kArgOptional, 0, commandStru},
    {"SYST", kAnyState, kArgUnused, 0, commandSyst},
    {"TYPE", kAnyState, kArgOptional, 0, commandType},
    {"USER", kExpectingUser, kArgRequired, 0, commandUser},
    {"XCUP", kLoggedIn, kArgUnused, 0, commandCdup},
    {"XCWD", kLoggedIn, kArgOptional, 0, commandCwd},
    {"XMKD", kLoggedIn, kArgRequired, 0, commandMkd},
    {"XPWD", kLoggedIn, kArgUnused, 0, commandPwd},
    {"XRMD", kLoggedIn, kArgRequired, 0, commandRmd},
};
static_assert(std::size(kCommands) == kCommandCount);

constexpr size_t longestVerb() {
  size_t longest = 0;
  for (const ServerCommand& c : kCommands) longest = std::max(longest, std::string_view(c.verb).size());
  return longest;
}
constexpr size_t kLongestVerb = longestVerb();

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// What a reply and the log show of a line that is no command: its leading
// letters, no more than a verb has. The rest may be a mistyped password
// ("PASS<TAB>secret", "PASSsecret", a stray byte inside the verb).
std::string shownVerb(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && n < kLongestVerb && isLetter(line[n])) ++n;
  return std::string(line.substr(0, n));
}

std::string starredFrom(const std::string& line, size_t from) {
  return line.substr(0, from) + std::string(line.size() - from, '*');
}

// An anonymous user's PASS carries the e-mail address, which is logged.
void logCommand(ServerSession& s, const ServerCommand* command) {
  if (!(s.filter & 0x10)) return;
  std::string text = s.line;
  if (!command) text = starredFrom(s.line, shownVerb(s.line).size());
  else if ((command->flags & kFlagSecretArgument) && !isAnonymous(s)) text = starredFrom(s.line, s.argument);
  logLine(s, FTPSRVN_COMMAND, text);
}

bool takenIn(StateRule rule, LoginState state) {
  switch (rule) {
    case StateRule::anyState: return true;
    case StateRule::loggedIn: return state == LoginState::loggedIn;
    case StateRule::expectingUser: return state == LoginState::expectingUser;
    case StateRule::expectingPass: return state == LoginState::expectingPass;
  }
  return false;
}

}  // namespace

const ServerCommand& serverCommand(int index) { return kCommands[index]; }

const ServerCommand* findServerCommand(std::string_view verb) {
  for (const ServerCommand& c : kCommands)
    if (platform::equalsIgnoreCase(verb, c.verb)) return &c;
  return nullptr;
}

std::string_view verbOf(const std::string& line) { return std::string_view(line).substr(0, line.find(' ')); }

void dispatch(ServerSession& s) {
  std::string_view verb = verbOf(s.line);
  // The argument starts after the spaces that follow the verb.
  size_t argAt = std::min(s.line.find_first_not_of(' ', verb.size()), s.line.size());
  s.argument = argAt;
  std::string arg = s.line.substr(argAt);
  const ServerCommand* command = findServerCommand(verb);
  s.command = command ? int(command - kCommands) : kUnknownCommand;
  logCommand(s, command);
  s.lastCommand = GetTickCount();
  if (!command || !(command->flags & kFlagTakesRename)) s.renamePending = false;
  if (!command) return reply(s, kReplyUnknownCommand, shownVerb(verb).c_str());
  if (!takenIn(command->state, s.loginState)) {
    if (s.loggedIn || command->state != StateRule::loggedIn) return reply(s, kReplyBadSequence, command->verb);
    return reply(s, kReplyNotLoggedIn);
  }
  if (command->argument == ArgumentRule::required && arg.empty()) return reply(s, kReplyArgumentMissing, command->verb);
  if (s.loggedIn) std::snprintf(s.status, sizeof s.status, "%s", command->verb);
  command->run(s, arg);
}

}  // namespace ftpcore::server
