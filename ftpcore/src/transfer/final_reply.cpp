#include "transfer/final_reply.h"

#include <cctype>

#include "control/control_channel.h"
#include "session/result_codes.h"
#include "transfer/transfer_codes.h"

namespace ftpcore {

namespace {

bool aboveCompletion(const char* line) { return replyCode(line) >= 300; }

short withServerBit(short code) { return short(code | kServerReplyBit); }

}  // namespace

int replyCode(const char* line) {
  if (!line) return 0;
  for (int i = 0; i < 3; ++i)
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return 0;
  return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

short readFinalReply(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  if (!settings || !settings->connected) return kSessionStopped;
  s.replyLine[0] = 0;
  short result;
  int length = 0;
  do {
    result = readReplyLine(s, settings, s.replyLine, kReplyLineSize, &length, notify);
  } while (result == kContinuation);
  return result;
}

short receiveOutcome(short error, short replyResult, const char* replyLine) {
  if (error != 0 && !(error == kCancelled && replyResult != 0)) return error;
  short result = replyResult < 0 ? kCommunicationsError : replyResult;
  if (result == 0 && aboveCompletion(replyLine)) return withServerBit(kServerError);
  return result;
}

short sendOutcome(short error, short replyResult, const char* replyLine) {
  if (error != 0 && !(error == kCancelled && replyResult != 0)) return error;
  short result = replyResult < 0 ? kCommunicationsError : replyResult;
  if ((result == 0 || result == kCommunicationsError) && aboveCompletion(replyLine))
    return withServerBit(kServerError);
  return result;
}

short refusedReceiveResult(const char* replyLine) {
  int code = replyCode(replyLine);
  if (code == 550) return withServerBit(kServerFileMissing);
  if (code == 450) return withServerBit(kServerFileNotOpened);
  if (code >= 300) return withServerBit(kCommunicationsError);
  return kCommunicationsError;
}

void clearCancelState(Session& s) {
  s.escalated = 0;
  s.disconnectRequested = 0;
  s.escalationTime = 0;
}

}  // namespace ftpcore
