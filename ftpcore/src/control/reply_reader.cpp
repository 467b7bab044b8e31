// readReplyLine: control bytes into reply lines, the multi-line rule, the
// display of lines, cancel, timeout and the escalation to "Disconnect".
#include <filekit.h>
#include <platform/kernel.h>

#include <cctype>
#include <cstring>

#include "control/control_channel.h"
#include "control/reply_code.h"
#include "session/bracket.h"
#include "session/engine_messages.h"
#include "session/result_codes.h"
#include "session/session_values.h"
#include "session/wait_loop.h"
#include "settings/setting_access.h"
#include "transport/control_connection.h"

namespace ftpcore {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Cuts one line off the front of receiveBuffer into `line` (at most
// capacity - 1 characters); false when no complete line is there yet.
// `taken` is what the line used of the buffer, its line end included.
bool takeLine(Session& s, char* line, int capacity, int* length, int* taken) {
  int count = s.receiveCount;
  int end = 0;
  while (end < count && s.receiveBuffer[end] != '\r' && s.receiveBuffer[end] != '\n') ++end;
  if (end == count && count < kReceiveBufferSize) return false;
  int consumed = end;
  if (end < count) {
    consumed = end + 1;
    if (s.receiveBuffer[end] == '\r' && consumed < count && s.receiveBuffer[consumed] == '\n') ++consumed;
  }
  int kept = end < capacity - 1 ? end : capacity - 1;
  std::memcpy(line, s.receiveBuffer, size_t(kept));
  line[kept] = 0;
  *length = kept;
  std::memmove(s.receiveBuffer, s.receiveBuffer + consumed, size_t(count - consumed));
  s.receiveCount = int16_t(count - consumed);
  *taken = consumed;
  return true;
}

// Server messages in the server's character set become PC text. Kanji
// sets travel in the flags' 0x8080 bits with the set code beside them.
void translateLine(const FTPSETTINGS* settings, char* line, int capacity, int* length) {
  if (!settings || !settingBool(*settings, FTPB_TRANSLATE_SERVER_MESSAGES)) return;
  WORD flags = translationFlags(settings, false);
  if (!flags) return;
  WORD set = settingEnum(*settings, FTPE_NATIONAL_REPLACEMENT_SET);
  if (flags & 0x8080) {
    set = WORD(flags & 0x7F7F);
    flags = WORD(flags & 0x8080);
  }
  char raw[kReceiveBufferSize + 1];
  std::memcpy(raw, line, size_t(*length) + 1);
  QFILETRANSLATEBUFFER(raw, short(*length), line, WORD(capacity), flags, set);
  line[capacity - 1] = 0;
  *length = int(std::strlen(line));
}

// A line inside an open reply is shown as that reply's class.
bool errorLine(const Session& s, const char* line) {
  const char* reply = s.pendingReplyCode[0] ? s.pendingReplyCode : line;
  return isTransientRefusal(reply) || isRefusal(reply);
}

void showLine(Session& s, const FTPSETTINGS* settings, const char* line) {
  if (!settings) return;
  if (errorLine(s, line)) {
    if (settingBool(*settings, FTPB_DISPLAY_SERVER_ERROR)) textOutput(s, settings, FTPN_SERVER_ERROR, line);
  } else if (settingBool(*settings, FTPB_DISPLAY_SERVER_TEXT)) {
    textOutput(s, settings, FTPN_SERVER_REPLY, line);
  }
}

// The multi-line rule: -1 continuation, 0 final, 1 ignore the line.
short classify(Session& s, const char* line, int length) {
  if (s.pendingReplyCode[0]) {
    bool closes = length >= 4 && hasReplyCode(line) && line[3] == ' ';
    if (!closes) return kContinuation;
    s.pendingReplyCode[0] = 0;
    return kOk;
  }
  if (length >= 4 && line[3] == '-') {
    std::memcpy(s.pendingReplyCode, line, 3);
    return kContinuation;
  }
  if (!isDigit(line[0])) return 1;
  return kOk;
}

short timedOut(Session& s) {
  s.pendingReplyCode[0] = 0;
  s.flushPending = 1;
  s.cancelTime = GetTickCount();
  s.timedOut = 1;
  return kTimedOut;
}

void escalate(Session& s) {
  s.escalated = 1;
  s.disconnectRequested = 0;
  sendNotify(s, FTPN_STARTED, nullptr);
  offerDisconnect(s);
}

// A new reply is due within this call's timeout; the next line of a reply
// already under way keeps the deadline that the reply began with, so that
// a server cannot stretch one reply past the session timeout line by line.
void startOrContinueReply(Session& s, WaitLoop& wait) {
  ReplyProgress& r = s.reply;
  if (r.open) {
    if (r.timed) wait.endNoLaterThan(r.deadline);
    return;
  }
  r = ReplyProgress{1, BYTE(wait.hasDeadline()), wait.deadline(), 0, 0};
}

// False once the reply has grown past what any server sends.
bool countReplyLine(Session& s, int taken) {
  ReplyProgress& r = s.reply;
  r.lines += 1;
  r.bytes += DWORD(taken);
  return r.lines <= kReplyLinesMax && r.bytes <= kReplyBytesMax;
}

short readLine(Session& s, FTPSETTINGS* settings, char* destination, int capacity, int* length) {
  WaitLoop wait(s, settings, FTPNUM_TIMEOUT_SESSION);
  startOrContinueReply(s, wait);
  for (;;) {
    tickStep(s);
    if (s.cancelRequested) {
      endBusyState(s);
      s.flushPending = 1;
      s.cancelTime = GetTickCount();
      wait.pumpOnce();
      return kCancelled;
    }
    if (s.escalationTime && !s.escalated && LONG(GetTickCount() - s.escalationTime) >= 0) escalate(s);
    if (s.disconnectRequested) return dropSession(s, settings, kCancelled);
    // Lines that keep arriving do not hold off the end of the reply's time.
    if (wait.pastDeadline()) return timedOut(s);
    bool producedLine = false;
    int taken = 0;
    if (takeLine(s, destination, capacity, length, &taken)) {
      producedLine = true;
      bool insideReply = s.pendingReplyCode[0] != 0;
      translateLine(settings, destination, capacity, length);
      short kind = 1;
      if (*length >= 3) {
        showLine(s, settings, destination);
        kind = classify(s, destination, *length);
      }
      // What follows a reply cut short cannot be told from the rest of it,
      // so the connection is of no further use.
      if ((insideReply || kind != 1) && !countReplyLine(s, taken)) return dropSession(s, settings, kReplyTooLong);
      if (kind != 1) return kind;
      // A dropped line is no progress toward a reply: a server that sends
      // nothing but such lines still meets the deadline and the pump.
      if (wait.expired()) return timedOut(s);
      wait.pumpOnce();
      continue;
    }
    short failure = 0;
    ReadOutcome read = receiveControlBytes(s, &failure);
    if (read == ReadOutcome::Closed || read == ReadOutcome::Failed) return dropSession(s, settings, failure);
    if (read == ReadOutcome::Data) continue;
    if (wait.expired()) return timedOut(s);
    if (wait.pollOnce() && !producedLine) return kTimedOut;
    wait.pause();
  }
}

}  // namespace

void continueReply(Session& s) { s.reply.open = 1; }

short readReplyLine(Session& s, FTPSETTINGS* settings, char* destination, int capacity, int* length,
                    FTPNOTIFY* notify) {
  if (notify) s.notify = notify;
  *length = 0;
  if (!destination || capacity <= 0) return kCommunicationsError;
  short result = readLine(s, settings, destination, capacity, length);
  if (result != kContinuation) s.reply.open = 0;
  return result;
}

}  // namespace ftpcore
