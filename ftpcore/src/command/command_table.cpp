#include "command/command_table.h"

#include <platform/shared/text_case.h>

#include <cctype>

#include <ftpcore_strings.h>

#include "session/result_codes.h"
#include "settings/record_access.h"

namespace ftpcore::command {

namespace {

constexpr WORD D = kFlagDataSession, A = kFlagArgument, P = kFlagArgumentOrPrompt, N = kFlagNoArgument,
               L = kFlagRefusedLoggedIn, C = kFlagConnection, G = kFlagLogin, R = kFlagRawRest, T = kFlagTransfer;

// No name is a prefix of another, so a name typed in full is unique.
constexpr CommandEntry kCommands[kEntryCount] = {
    {"account", "ACCT", P | C, runAccount},
    {"append", nullptr, D | A | G | T, runPut},
    {"ascii", nullptr, N, runTransferType},
    {"binary", nullptr, N, runTransferType},
    {"cd", "CWD", A | G, runVerb},
    {"close", nullptr, N | C, runClose},
    {"continue", nullptr, 0, runContinue},
    {"delete", "DELE", A | G, runVerb},
    {"dir", nullptr, D | G | R | T, runDir},
    {"disconnect", nullptr, N | C, runClose},
    {"display", nullptr, A | R, runDisplay},
    {"exit", nullptr, N | C, runClose},
    {"get", nullptr, D | A | G | T, runGet},
    {"help", nullptr, 0, runHelp},
    {"lcd", nullptr, 0, runLcd},
    {"ldel", nullptr, A, runLdel},
    {"ldir", nullptr, 0, runLdir},
    {"lmd", nullptr, A, runLmd},
    {"lpreview", nullptr, A, runLpreview},
    {"lrd", nullptr, A, runLdel},
    {"ls", nullptr, D | G | R | T, runDir},
    {"ltype", nullptr, A, runLtype},
    {"md", "MKD", A | G, runVerb},
    {"mget", nullptr, D | A | G | T, runMget},
    {"mput", nullptr, D | A | G | T, runMput},
    {"open", nullptr, P | L, runOpen},
    {"preview", nullptr, D | A | G | T, runPreviewServerFile},
    {"put", nullptr, D | A | G | T, runPut},
    {"pwd", "PWD", N | G, runVerb},
    {"quit", nullptr, N | C, runClose},
    {"quote", nullptr, A | C | R, runQuote},
    {"rd", "RMD", A | G, runVerb},
    {"set", nullptr, A, runSet},
    {"system", "SYST", N | C, runVerb},
    {"tenex", nullptr, N, runTransferType},
    {"type", nullptr, D | A | G | T, runTypeServerFile},
    {"user", nullptr, P | L, runUser},
    {"verify", nullptr, 0, runVerify},
    {"()", nullptr, 0, runReserved},
    {"(newservers)", nullptr, N, runNewServers},
};

// Each command's help lines are the ids from kStrHelpTexts plus ten times
// its index; the list's header and footer come after the last command's.
constexpr unsigned kHelpLinesPerCommand = 10;
constexpr unsigned kHelpTextsEnd = 29999;

bool matches(std::string_view word, int index) {
  std::string_view name = kCommands[index].name;
  // The wizard's entry is for menus that build the line; typing it takes the whole name.
  if (index == cmNewServers) return platform::equalsIgnoreCase(word, name);
  return platform::startsWithIgnoreCase(name, word);
}

}  // namespace

const CommandEntry& commandEntry(int index) { return kCommands[index]; }

int lookupCommand(std::string_view word, short* error) {
  int found = -1;
  for (int i = 0; i < kEntryCount; ++i) {
    if (!matches(word, i)) continue;
    if (found >= 0) {
      *error = kNotUnique;
      return -1;
    }
    found = i;
  }
  if (found < 0) *error = kUnknownCommand;
  // The reserved entry only holds the command list's header.
  if (found == cmReserved) {
    *error = kNotUnique;
    return -1;
  }
  return found;
}

bool isDriveChange(std::string_view word) {
  return word.size() == 2 && std::isalpha(static_cast<unsigned char>(word[0])) && word[1] == ':' &&
         static_cast<unsigned char>(word[0]) < 0x80;
}

void helpRange(int index, unsigned* first, unsigned* end) {
  if (index == cmReserved) {
    *first = kStrHelpHeader, *end = kStrHelpFooter;
  } else if (index == cmNewServers) {
    *first = kStrHelpFooter, *end = kHelpTextsEnd;
  } else {
    *first = kStrHelpTexts + kHelpLinesPerCommand * unsigned(index);
    *end = index + 1 == cmReserved ? kStrHelpHeader : *first + kHelpLinesPerCommand;
  }
}

short checkState(const Command& c) {
  WORD flags = kCommands[c.entry].flags;
  bool prompting = settings::isOn(c.settings, FTPB_PROMPT_USER);
  if ((flags & kFlagDataSession) && c.s.dataSetUp) return kDataInUse;
  if (!c.hasArgument() && ((flags & kFlagArgument) || ((flags & kFlagArgumentOrPrompt) && !prompting)))
    return kNeedsArgument;
  if (c.hasArgument() && (flags & kFlagNoArgument)) return kTakesNoArgument;
  if ((flags & kFlagRefusedLoggedIn) && c.loggedIn()) return kAlreadyLoggedIn;
  if ((flags & kFlagConnection) && !c.settings.connected && !c.settings.loggedIn) return kNotLoggedIn;
  if ((flags & kFlagLogin) && !c.loggedIn()) return kNotLoggedIn;
  return 0;
}

}  // namespace ftpcore::command
