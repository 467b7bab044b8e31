// The commands that send one FTP verb, the transfer types, the ends of a
// session, continue, display and quote.
#include <platform/shared/text_case.h>

#include <cstring>
#include <string>

#include <ftpcore_strings.h>

#include "command/command_table.h"
#include "command/interpreter.h"
#include "command/prompt.h"
#include "control/control_channel.h"
#include "control/reply_code.h"
#include "servertypes/server_table.h"
#include "session/bracket.h"
#include "settings/record_access.h"
#include "settings/setting_access.h"
#include "transport/control_connection.h"
#include "wizard/wizard_dialog.h"

namespace ftpcore::command {

namespace {

constexpr size_t kRememberedMax = 59;

const char* const kRefusedQuotes[] = {"LIST", "NLST", "RETR", "STOR", "STOU", "APPE"};

// Sends the line and reads its reply inside an operation bracket of our
// own, so that a line from a notification handler meanwhile is refused.
short exchange(Command& c, const std::string& line) {
  // A line end inside the text would smuggle a second command past the refusals.
  if (line.find_first_of("\r\n") != std::string::npos) return kSyntaxError;
  c.s.busy = 1;
  beginBracket(c.s, c.notify);
  statusText(c.s, kStrExecuting);
  std::string command = line + "\r";
  short result = exchangeCommand(c.s, &c.settings, command.c_str(), nullptr, 0, nullptr, 0);
  if (result == 0 && !isCompletion(c.s.replyLine)) result = kShownServerError;
  return result;
}

void endExchange(Command& c) {
  statusText(c.s, 0);
  endBracket(c.s);
}

std::string verbLine(Command& c, bool* cancelled) {
  const CommandEntry& entry = commandEntry(c.entry);
  std::string verb = entry.verb;
  if (c.entry == cmDelete && serverRow(c.s.serverType).has(kQuirkDeletesWithDltf) &&
      c.tokens[1].find('.') == std::string::npos)
    verb = "DLTF";
  if (c.hasArgument()) return verb + " " + c.tokens[1];
  if (c.entry != cmAccount) return verb;
  std::string account;
  if (!askText(c, kPromptAccount, false, &account) || account.empty()) *cancelled = true;
  return verb + " " + account;
}

void rememberDirectory(Command& c) {
  std::memset(c.s.currentDirectory, 0, sizeof c.s.currentDirectory);
  const std::string& directory = c.tokens[1];
  if (directory.size() <= kRememberedMax) std::memcpy(c.s.currentDirectory, directory.data(), directory.size());
}

}  // namespace

short runVerb(Command& c) {
  bool cancelled = false;
  std::string line = verbLine(c, &cancelled);
  if (cancelled) return 0;
  short result = exchange(c, line);
  if (result == kSyntaxError) return result;
  if (result == 0 && c.hasArgument() &&
      (c.entry == cmCd || c.entry == cmMd || c.entry == cmRd || c.entry == cmDelete)) {
    notifyCaller(c, FTPN_SERVER_CHANGED, reinterpret_cast<void*>(uintptr_t(c.entry == cmCd ? 0 : 1)));
    if (c.entry == cmCd) rememberDirectory(c);
  }
  endExchange(c);
  return result;
}

short runAccount(Command& c) { return runVerb(c); }

short runTransferType(Command& c) {
  char letter = c.entry == cmAscii ? 'A' : c.entry == cmBinary ? 'I' : 'L';
  if (c.loggedIn()) {
    short result = setTransferType(c.s, &c.settings, letter, c.notify);
    if (result) return result;
  }
  setSettingEnum(c.settings, FTPE_TRANSFER_METHOD, WORD(letter));
  notifyCaller(c, FTPN_TRANSFER_METHOD_CHANGED);
  return 0;
}

short runClose(Command& c) {
  bool loggedIn = (c.s.state & 0xFF) == kLoggedIn;
  short result = c.entry == cmDisconnect || !loggedIn ? FTPDISCONNECT(c.handle, &c.settings, c.notify)
                                                      : FTPLOGOUT(c.handle, &c.settings, c.notify);
  closeConnections(c.s, &c.settings, true);
  c.settings.connected = 0;
  c.settings.loggedIn = 0;
  c.s.state = kStateNotConnected;
  return result;
}

short runContinue(Command& c) {
  if (!c.hasArgument()) setContinueMode(c.s, kContinueNext);
  else if (platform::equalsIgnoreCase(c.tokens[1], "on")) setContinueMode(c.s, kContinueOn);
  else if (platform::equalsIgnoreCase(c.tokens[1], "off")) setContinueMode(c.s, kContinueOff);
  else return kSyntaxError;
  return 0;
}

short runDisplay(Command& c) {
  outputLine(c, c.rest);
  return 0;
}

short runQuote(Command& c) {
  std::string verb = c.rest.substr(0, c.rest.find(' '));
  for (const char* refused : kRefusedQuotes) {
    if (platform::equalsIgnoreCase(verb, refused)) {
      c.errorWord = verb;
      return kCannotQuote;
    }
  }
  short result = exchange(c, c.rest);
  if (result != kSyntaxError) endExchange(c);
  return result;
}

short runReserved(Command&) { return kNotUnique; }

short runNewServers(Command& c) {
  wizard::runServerWizard(c.notify ? c.notify->window : HWND(0));
  return 0;
}

}  // namespace ftpcore::command
