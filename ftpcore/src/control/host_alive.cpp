// FTPHOSTALIVE: is the idle control connection still there?
#include <cstring>

#include <ftpcore_strings.h>

#include "control/control_channel.h"
#include "control/reply_code.h"
#include "session/bracket.h"
#include "session/result_codes.h"
#include "transport/control_connection.h"
#include "transport/dos_connection.h"
#include "transport/stack_calls.h"

using namespace ftpcore;

namespace {

// Something arrived on an idle connection (a reply or the peer's close).
short lookForTrouble(Session& s) {
  if (s.stackKind == kStackDos)
    return dosControlOpen(s) && dosControlState(s) >= DOSNET_STATE_ESTABLISHED ? kOk : kSessionStopped;
  if (!isSocketStack(s)) return kSessionStopped;
  if (s.controlSocket == kNoSocket) return kSessionStopped;
  bool pollable = s.stackKind == kStackWinsock ? s.stackVendor != 13 : s.stackVendor != 4;
  if (!pollable) return kOk;
  StackResult ready = stackPoll(s, s.controlSocket, true, false, false);
  return !ready.failed() && (ready.value & 1) ? kSessionStopped : kOk;
}

}  // namespace

FTPCORE_API short FTPHOSTALIVE(FTPHANDLE handle, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  Session* s = findSession(handle);
  if (!s) return kInvalidHandle;
  if (s->busy) return kInProgress;
  FTPNOTIFY* previous = s->notify;
  s->notify = notify;
  short result = lookForTrouble(*s);
  if (settings) settings->control |= FTPSETTINGS_CONTROL_POLL_ONCE;
  short read = readReply(*s, settings, s->replyLine, kReplyLineSize, nullptr);
  if (read == kSessionStopped) result = kOk;  // the reader has already dropped the session
  else if (read == kOk && isAboveCompletion(s->replyLine)) result = short(result | kServerReplyBit);
  if (s->flushPending) {
    result = short(result & ~kServerReplyBit);
    s->flushPending = 0;
  }
  if (result != kOk) {
    closeConnections(*s, settings, true);
    if (settings) settings->connected = settings->loggedIn = 0;
    s->state = kStateNotConnected;
    s->serverType = typeCode(ServerType::Unknown);
    if (s->workArea) s->workArea[kWorkAreaSampleLine] = 0;
    statusText(*s, kStrDisconnected);
    sendNotifyFlag(*s, FTPN_DROPPED, 0);
  }
  if (settings) settings->control &= BYTE(~FTPSETTINGS_CONTROL_POLL_ONCE);
  sendNotify(*s, FTPN_FINISHED, nullptr);
  s->notify = previous;
  return result;
}
