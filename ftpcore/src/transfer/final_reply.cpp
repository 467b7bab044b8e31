#include "transfer/final_reply.h"

#include "control/reply_code.h"
#include "session/result_codes.h"
#include "transfer/transfer_codes.h"

namespace ftpcore {

namespace {

bool aboveCompletion(const char* line) { return replyCode(line) >= replies::kFirstNotDone; }

short withServerBit(short code) { return short(code | kServerReplyBit); }

}  // namespace

short receiveOutcome(short error, short replyResult, const char* replyLine) {
  if (error != 0 && !(error == kCancelled && replyResult != 0)) return error;
  short result = replyResult < 0 ? kCommunicationsError : replyResult;
  if (result == 0 && aboveCompletion(replyLine)) return withServerBit(kServerError);
  return result;
}

short sendOutcome(short error, short replyResult, const char* replyLine) {
  if (error != 0 && !(error == kCancelled && replyResult != 0)) return error;
  short result = replyResult < 0 ? kCommunicationsError : replyResult;
  if ((result == 0 || result == kCommunicationsError) && aboveCompletion(replyLine)) return withServerBit(kServerError);
  return result;
}

short refusedReceiveResult(const char* replyLine) {
  int code = replyCode(replyLine);
  if (code == replies::kFileUnavailable) return withServerBit(kServerFileMissing);
  if (code == replies::kFileBusy) return withServerBit(kServerFileNotOpened);
  if (code >= replies::kFirstNotDone) return withServerBit(kCommunicationsError);
  return kCommunicationsError;
}

void clearCancelState(Session& s) {
  s.escalated = 0;
  s.disconnectRequested = 0;
  s.escalationTime = 0;
}

}  // namespace ftpcore
