// The forty commands: names in table order, their FTP verbs, the checks
// made before they run, and the ranges of their help texts.
#pragma once

#include <string_view>

#include "command/interpreter.h"

namespace ftpcore::command {

// Checks, made in this order before a command runs.
inline constexpr WORD kFlagDataSession = 0x0001;       // refused while a data session is in use
inline constexpr WORD kFlagArgument = 0x0002;          // at least one argument
inline constexpr WORD kFlagArgumentOrPrompt = 0x0004;  // an argument unless PROMPT-USER asks for it
inline constexpr WORD kFlagNoArgument = 0x0008;
inline constexpr WORD kFlagRefusedLoggedIn = 0x0010;
inline constexpr WORD kFlagConnection = 0x0020;  // connected or logged in
inline constexpr WORD kFlagLogin = 0x0040;
inline constexpr WORD kFlagRawRest = 0x0080;   // takes the raw rest of the line, not tokens
inline constexpr WORD kFlagTransfer = 0x0100;  // code 35 after it

struct CommandEntry {
  const char* name;
  const char* verb;  // the verb commands' FTP verb, else null
  WORD flags;
  Handler run;
};

const CommandEntry& commandEntry(int index);

// The entry the typed word names, or -1 with kUnknownCommand or
// kNotUnique in `error`.
int lookupCommand(std::string_view word, short* error);

// True for a drive letter and a colon alone.
bool isDriveChange(std::string_view word);

// The help texts of an entry: string ids [first, end).
void helpRange(int index, unsigned* first, unsigned* end);

// The check that refuses the command, or 0.
short checkState(const Command& c);

}  // namespace ftpcore::command
