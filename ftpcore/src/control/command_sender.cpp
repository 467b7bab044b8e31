// sendCommand, exchangeCommand and setTransferType.
#include <platform/kernel.h>
#include <uikit.h>

#include <cstring>
#include <string>

#include <ftpcore_strings.h>

#include "control/control_channel.h"
#include "control/reply_code.h"
#include "servertypes/server_table.h"
#include "session/bracket.h"
#include "session/result_codes.h"
#include "session/wait_loop.h"
#include "settings/setting_access.h"
#include "transport/control_connection.h"
#include "transport/data_connection.h"
#include "transport/stack_calls.h"

namespace ftpcore {

namespace {

constexpr DWORD kFlushWindow = 500;

// After a cancel or a timeout, late replies to the abandoned command are
// thrown away so that they are not taken as the answer to this one.
void flushLateReplies(Session& s, FTPSETTINGS* settings) {
  if (!s.flushPending) return;
  s.flushPending = 0;
  WaitLoop wait(s, settings, FTPNUM_TIMEOUT_SESSION);
  for (LONG left; (left = LONG(s.cancelTime + kFlushWindow - GetTickCount())) > 0;) {
    discardControlBytes(s);
    wait.pauseAtMost(DWORD(left));
  }
  discardControlBytes(s);
  s.cancelTime = 0;
  s.receiveCount = 0;
  s.pendingReplyCode[0] = 0;
}

void echoCommand(Session& s, const FTPSETTINGS* settings, const char* command, int length) {
  if (!settings || !settingBool(*settings, FTPB_DISPLAY_USER_COMMANDS) || !s.notify || !s.notify->callback) return;
  std::string shown(command, size_t(length > 0 ? length - 1 : 0));
  textOutput(s, settings, FTPN_COMMAND_ECHO, shown.c_str());
}

void appendToCollection(char* collection, int capacity, const char* line, int length) {
  WORD used;
  std::memcpy(&used, collection, 2);
  if (used < 2 || int(used) + length + 2 > capacity) return;
  std::memcpy(collection + used, line, size_t(length));
  collection[used + length] = '\r';
  collection[used + length + 1] = '\n';
  used = WORD(used + length + 2);
  std::memcpy(collection, &used, 2);
}

}  // namespace

// A name from a listing or a user may hold a line break; sent as it is, the
// text after it would reach the server as a command of its own.
bool holdsLineBreak(const char* command, int length) {
  for (int i = 0; i + 1 < length; ++i)
    if (command[i] == '\r' || command[i] == '\n' || command[i] == '\0') return true;
  return false;
}

short sendCommand(Session& s, FTPSETTINGS* settings, const char* command, int length, FTPNOTIFY* notify) {
  if (notify) s.notify = notify;
  if (!command || length <= 0) return kCommunicationsError;
  if (holdsLineBreak(command, length)) return kSyntaxError;
  WaitLoop wait(s, settings, FTPNUM_TIMEOUT_SESSION);
  flushLateReplies(s, settings);
  s.reply.open = 0;  // what comes next answers this command
  echoCommand(s, settings, command, length);
  // Socket stacks get CR LF; the caller's text is not touched.
  std::string line(command, size_t(length));
  if (isSocketStack(s)) line += '\n';
  int sent = 0;
  while (sent < int(line.size())) {
    tickStep(s);
    int went = 0;
    short failure = 0;
    ReadOutcome wrote = sendControlBytes(s, line.data() + sent, int(line.size()) - sent, &went, &failure);
    if (wrote == ReadOutcome::Closed || wrote == ReadOutcome::Failed) return dropSession(s, settings, failure);
    if (went > 0) {
      sent += went;
      continue;
    }
    if (s.cancelRequested) {
      s.flushPending = 1;
      s.cancelTime = GetTickCount();
      return kCancelled;
    }
    if (wait.expired()) {
      s.timedOut = 1;
      return kTimedOut;
    }
    wait.pause();
  }
  return kOk;
}

short exchangeCommand(Session& s, FTPSETTINGS* settings, const char* command, char* collection, int collectionCapacity,
                      FTPNOTIFY* notify, WORD flags) {
  bool ownBracket = s.notify == nullptr;
  if (ownBracket) beginBracket(s, notify);
  auto finish = [&](short result) {
    if (ownBracket) {
      bool wasBusy = s.busy;
      endBracket(s);
      s.busy = wasBusy;
    }
    if (flags & kExchangeClearStatus) statusText(s, 0);
    return result;
  };
  short sent = sendCommand(s, settings, command, int(std::strlen(command)), nullptr);
  if (sent != kOk) return finish(sent);
  if (collection && collectionCapacity >= 2) {
    WORD used = 2;
    std::memcpy(collection, &used, 2);
  }
  s.replyLine[0] = 0;
  // The collection takes the continuation lines; the final one stays in replyLine.
  auto collect = [&](const char* line, int length, bool final) {
    if (!final && collection && collectionCapacity >= 2)
      appendToCollection(collection, collectionCapacity, line, length);
  };
  short result = readReply(s, settings, s.replyLine, kReplyLineSize, nullptr, collect);
  return finish(result);
}

short setTransferType(Session& s, FTPSETTINGS* settings, char letter, FTPNOTIFY* notify) {
  if (s.busy && s.notify == nullptr) return kInProgress;
  std::string command = std::string("TYPE ") + letter + (letter == 'L' ? " 8" : "") + "\r";
  statusText(s, kStrSettingType);
  short result = exchangeCommand(s, settings, command.c_str(), nullptr, 0, notify, kExchangeClearStatus);
  if (result != kOk) return result;
  if (!isCompletion(s.replyLine)) return kCannotSetType;
  s.transferParams[0] = letter;
  return kOk;
}

}  // namespace ftpcore
