// A whole reply at a time: the loops over readReplyLine that the command
// exchange, the abort, the logout, the liveness check and the end of a
// transfer or listing share.
#include "control/control_channel.h"

namespace ftpcore {

short readReply(Session& s, FTPSETTINGS* settings, char* line, int capacity, FTPNOTIFY* notify) {
  return readReply(s, settings, line, capacity, notify, [](const char*, int, bool) {});
}

short readFinalReply(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  if (!settings || !settings->connected) return kSessionStopped;
  s.replyLine[0] = 0;
  return readReply(s, settings, s.replyLine, kReplyLineSize, notify);
}

}  // namespace ftpcore
