// The commands with their rules, and dispatching a command line.
#include "server/command_table.h"

#include <cstdio>
#include <platform/kernel.h>
#include <platform/shared/text_case.h>

#include <algorithm>
#include <iterator>

#include <ftpcore_strings.h>

#include "server/engine.h"
#include "server/wire_names.h"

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
    {"APPE", kLoggedIn, kArgRequired, kFlagNameArgument, commandAppe},
    {"AUTH", kAnyState, kArgRequired, 0, commandAuth},
    {"CDUP", kLoggedIn, kArgUnused, 0, commandCdup},
    {"CWD", kLoggedIn, kArgOptional, kFlagNameArgument, commandCwd},
    {"DELE", kLoggedIn, kArgRequired, kFlagNameArgument, commandDele},
    {"EPRT", kLoggedIn, kArgRequired, 0, commandEprt},
    {"EPSV", kLoggedIn, kArgOptional, 0, commandEpsv},
    {"FEAT", kAnyState, kArgUnused, 0, commandFeat},
    {"HELP", kAnyState, kArgOptional, 0, commandHelp},
    {"LIST", kLoggedIn, kArgOptional, kFlagNameArgument, commandList},
    {"MDTM", kLoggedIn, kArgRequired, kFlagNameArgument, commandMdtm},
    {"MKD", kLoggedIn, kArgRequired, kFlagNameArgument, commandMkd},
    {"MLSD", kLoggedIn, kArgOptional, kFlagNameArgument, commandMlsd},
    {"MLST", kLoggedIn, kArgOptional, kFlagNameArgument, commandMlst},
    {"MODE", kAnyState, kArgOptional, 0, commandMode},
    {"NLST", kLoggedIn, kArgOptional, kFlagNameArgument, commandNlst},
    {"NOOP", kAnyState, kArgUnused, 0, commandNoop},
    {"OPTS", kAnyState, kArgRequired, 0, commandOpts},
    {"PASS", kExpectingPass, kArgOptional, kFlagSecretArgument, commandPass},
    {"PASV", kLoggedIn, kArgOptional, 0, commandPasv},
    {"PBSZ", kAnyState, kArgRequired, 0, commandPbsz},
    {"PORT", kLoggedIn, kArgRequired, 0, commandPort},
    {"PROT", kAnyState, kArgRequired, 0, commandProt},
    {"PWD", kLoggedIn, kArgUnused, 0, commandPwd},
    {"QUIT", kAnyState, kArgUnused, 0, commandQuit},
    {"REIN", kAnyState, kArgUnused, 0, commandRein},
    {"REST", kLoggedIn, kArgRequired, 0, commandRest},
    {"RETR", kLoggedIn, kArgRequired, kFlagNameArgument, commandRetr},
    {"RMD", kLoggedIn, kArgRequired, kFlagNameArgument, commandRmd},
    {"RNFR", kLoggedIn, kArgRequired, kFlagNameArgument, commandRnfr},
    {"RNTO", kLoggedIn, kArgRequired, kFlagTakesRename | kFlagNameArgument, commandRnto},
    {"SITE", kLoggedIn, kArgRequired, 0, commandSite},
    {"SIZE", kLoggedIn, kArgRequired, kFlagNameArgument, commandSize},
    {"STAT", kAnyState, kArgOptional, kFlagProgressDuringTransfer | kFlagNameArgument, commandStat},
    {"STOR", kLoggedIn, kArgRequired, kFlagNameArgument, commandStor},
    {"STRU", kAnyState, kArgOptional, 0, commandStru},
    {"SYST", kAnyState, kArgUnused, 0, commandSyst},
    {"TYPE", kAnyState, kArgOptional, 0, commandType},
    {"USER", kExpectingUser, kArgRequired, 0, commandUser},
    {"XCUP", kLoggedIn, kArgUnused, 0, commandCdup},
    {"XCWD", kLoggedIn, kArgOptional, kFlagNameArgument, commandCwd},
    {"XMKD", kLoggedIn, kArgRequired, kFlagNameArgument, commandMkd},
    {"XPWD", kLoggedIn, kArgUnused, 0, commandPwd},
    {"XRMD", kLoggedIn, kArgRequired, kFlagNameArgument, commandRmd},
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
  if (command->flags & kFlagNameArgument) {
    std::string name;
    WireName taken = nameFromWire(s, arg, &name);
    if (taken == WireName::notUtf8) return reply(s, kReplyNameNotUtf8);
    if (taken == WireName::notAnsi) return reply(s, kReplyNameNotAnsi);
    arg = name;
  }
  if (s.loggedIn) std::snprintf(s.status, sizeof s.status, "%s", command->verb);
  command->run(s, arg);
}

}  // namespace ftpcore::server
