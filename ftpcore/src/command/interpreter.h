// The typed command language: one line becomes one command, run against
// the session's operations, with every line of output and every error sent
// through the caller's notification sink.
#pragma once

#include <platform/shared/text_case.h>

#include <string>
#include <vector>

#include "session/result_codes.h"
#include "session/session.h"

namespace ftpcore::command {

inline constexpr int kMaxTokens = 10;

// Continue mode.
inline constexpr BYTE kContinueOff = 0;
inline constexpr BYTE kContinueNext = 1;
inline constexpr BYTE kContinueOn = 2;

// Entries of the command table by index.
enum Entry {
  cmAccount,
  cmAppend,
  cmAscii,
  cmBinary,
  cmCd,
  cmClose,
  cmContinue,
  cmDelete,
  cmDir,
  cmDisconnect,
  cmDisplay,
  cmExit,
  cmGet,
  cmHelp,
  cmLcd,
  cmLdel,
  cmLdir,
  cmLmd,
  cmLpreview,
  cmLrd,
  cmLs,
  cmLtype,
  cmMd,
  cmMget,
  cmMput,
  cmOpen,
  cmPreview,
  cmPut,
  cmPwd,
  cmQuit,
  cmQuote,
  cmRd,
  cmSet,
  cmSystem,
  cmTenex,
  cmType,
  cmUser,
  cmVerify,
  cmReserved,
  cmNewServers,
  kEntryCount
};

// One command being run.
struct Command {
  FTPHANDLE handle;
  Session& s;
  FTPSETTINGS& settings;
  FTPNOTIFY* notify;
  int entry;
  std::vector<std::string> tokens;  // token 0 is the command word
  std::string rest;                 // the raw rest of the line
  bool raw = false;                 // the command reads `rest`, not tokens
  std::string errorWord;            // shown in the error text instead of token 0
  bool transferRan = false;         // code 35 at the end

  bool hasArgument() const { return raw ? !rest.empty() : tokens.size() > 1; }
  bool continueMode() const;
  bool loggedIn() const;
};

// The caller's sink, only when it has a callback.
void notifyCaller(const Command& c, WORD code, const void* data = nullptr);
void outputLine(const Command& c, const std::string& line);
// A string-table text; empty when it is missing.
std::string tableText(unsigned id);
// The first "%s" of a table text replaced by the argument.
std::string withArgument(const std::string& pattern, const std::string& argument);
// The session's file-library error is kept and the command ends with 0x2004.
short fileError(Command& c);
void setContinueMode(Session& s, BYTE mode);

using Handler = short (*)(Command&);

// The command families.
short runVerb(Command& c);
short runTransferType(Command& c);
short runClose(Command& c);
short runContinue(Command& c);
short runDisplay(Command& c);
short runQuote(Command& c);
short runOpen(Command& c);
short runUser(Command& c);
short runAccount(Command& c);
short runPut(Command& c);
short runMput(Command& c);
short runGet(Command& c);
short runMget(Command& c);
short runTypeServerFile(Command& c);
short runPreviewServerFile(Command& c);
short runDir(Command& c);
short runLdir(Command& c);
short runLcd(Command& c);
short runLmd(Command& c);
short runLdel(Command& c);
short runLtype(Command& c);
short runLpreview(Command& c);
short runHelp(Command& c);
short runSet(Command& c);
short runVerify(Command& c);
short runNewServers(Command& c);
short runReserved(Command& c);

}  // namespace ftpcore::command
