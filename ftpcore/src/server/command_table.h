// The server's commands: verbs in table order, the login state and
// argument each needs, how a running transfer and the command log treat
// it, and the function that runs it.
#pragma once

#include <string>
#include <string_view>

#include "server/server_records.h"

namespace ftpcore::server {

// The login state a command is taken in.
enum class StateRule { anyState, loggedIn, expectingUser, expectingPass };

// What a command does with its argument; only a required one is checked.
enum class ArgumentRule { optional, required, unused };

// While a transfer runs, a line waits for its end unless its command says
// otherwise.
inline constexpr WORD kFlagProgressDuringTransfer = 0x0001;  // answered with the transfer's progress
inline constexpr WORD kFlagRunsDuringTransfer = 0x0002;
// The log shows the argument as stars, unless the user is anonymous (whose
// argument is an e-mail address).
inline constexpr WORD kFlagSecretArgument = 0x0004;
// A pending RNFR waits for this command; every other line cancels it.
inline constexpr WORD kFlagTakesRename = 0x0008;
// The argument names a file or directory: after OPTS UTF8 ON it arrives in
// UTF-8 and is taken in its ANSI form, or refused.
inline constexpr WORD kFlagNameArgument = 0x0010;

using CommandHandler = void (*)(ServerSession& s, const std::string& arg);

struct ServerCommand {
  const char* verb;
  StateRule state;
  ArgumentRule argument;
  WORD flags;
  CommandHandler run;
};

const ServerCommand& serverCommand(int index);

// The command a verb names (the whole word, in any case), or null.
const ServerCommand* findServerCommand(std::string_view verb);

// A command line's verb: all of it up to its first space.
std::string_view verbOf(const std::string& line);

}  // namespace ftpcore::server
