// FTPDOCOMMAND: entry and exit of every command line, the lookup and the
// state checks; the command families do the rest.
#include <cstring>
#include <new>
#include <string>

#include "command/command_table.h"
#include "command/interpreter.h"
#include "command/tokenizer.h"
#include "session/result_codes.h"
#include "settings/record_access.h"

using namespace ftpcore;
using namespace ftpcore::command;

namespace {

constexpr WORD kErrorTextMax = 80;

// The session's bytes that belong to the interpreter.
BYTE& echoFlag(Session& s) { return s.interpreterByte1; }
BYTE& continueModeOf(Session& s) { return s.interpreterByte2; }
BYTE& commandRunning(Session& s) { return s.interpreterByte3; }

void sendError(Command& c, short result) {
  char text[kErrorTextMax + 1] = "";
  FTPGETERRORSTRING(c.handle, result, text, sizeof text);
  std::string word = !c.errorWord.empty() ? c.errorWord : c.tokens.empty() ? std::string() : c.tokens[0];
  std::string line = withArgument(text, word);
  notifyCaller(c, FTPN_ERROR_LINE, line.c_str());
}

short prepare(Command& c, std::string_view line) {
  short fault = tokenize(line, &c.tokens);
  if (c.tokens.empty()) return fault ? fault : kUnknownCommand;
  if (isDriveChange(c.tokens[0])) {
    // A drive letter alone changes the client drive; it is no abbreviation.
    c.entry = cmLcd;
    return fault;
  }
  short missing = 0;
  c.entry = lookupCommand(c.tokens[0], &missing);
  if (c.entry < 0) return missing;
  c.raw = (commandEntry(c.entry).flags & kFlagRawRest) != 0;
  if (c.raw) {
    c.rest = rawRest(line);
    return 0;
  }
  return fault;
}

short runLine(Command& c, std::string_view line) {
  short result = prepare(c, line);
  if (result) return result;
  if (c.tokens[0].size() == 2 && c.entry == cmLcd && isDriveChange(c.tokens[0])) {
    c.tokens.insert(c.tokens.begin() + 1, c.tokens[0]);
    c.tokens.resize(2);
    return runLcd(c);
  }
  result = checkState(c);
  if (result) return result;
  if (commandEntry(c.entry).flags & kFlagTransfer) c.transferRan = true;
  return commandEntry(c.entry).run(c);
}

void finish(Command& c, short result, BYTE runningAtEntry) {
  if (c.transferRan) notifyCaller(c, FTPN_TRANSFER_COMMAND_ENDED);
  if (c.entry != cmContinue && continueModeOf(c.s) == kContinueNext) continueModeOf(c.s) = kContinueOff;
  if (result != 0 && result != kServerError) sendError(c, result);
  DWORD last = DWORD(int32_t(result));
  std::memcpy(reinterpret_cast<BYTE*>(&c.settings) + offsetof(FTPSETTINGS, status) + 4 * FTPV_ERROR_CODE, &last,
              sizeof last);
  echoFlag(c.s) = 0;
  notifyCaller(c, FTPN_FINISHED);
  commandRunning(c.s) = runningAtEntry;
}

}  // namespace

namespace ftpcore::command {

bool Command::continueMode() const { return s.interpreterByte2 != kContinueOff; }
bool Command::loggedIn() const { return settings.loggedIn != 0; }

void setContinueMode(Session& s, BYTE mode) { continueModeOf(s) = mode; }

}  // namespace ftpcore::command

FTPCORE_API short FTPDOCOMMAND(FTPHANDLE handle, FTPSETTINGS* settings, WORD echo, LPCSTR line, FTPNOTIFY* notify) {
  Session* s = findSession(handle);
  if (!s || !settings || !line) return kInvalidHandle;
  std::string_view text(line);
  size_t start = text.find_first_not_of(' ');
  text = start == std::string_view::npos ? std::string_view() : text.substr(start);
  size_t end = text.find_last_not_of(' ');
  text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
  // Both an operation of the engine and a command of our own make a second line wait its turn.
  if (s->busy || commandRunning(*s)) return kInProgress;
  BYTE runningAtEntry = commandRunning(*s);
  commandRunning(*s) = 1;
  Command c{handle, *s, *settings, notify, -1, {}, {}, false, {}, false};
  if (echo) {
    echoFlag(*s) = 1;
    notifyCaller(c, FTPN_COMMAND_LINE, std::string(text).c_str());
  }
  short result = 0;
  if (!text.empty()) {
    try {
      result = runLine(c, text);
    } catch (const std::bad_alloc&) {
      result = kNoMemory;
    }
  }
  finish(c, result, runningAtEntry);
  return result;
}
