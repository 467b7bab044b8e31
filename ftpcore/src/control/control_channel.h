// FTP replies and commands on the control connection.
#pragma once

#include "session/result_codes.h"
#include "session/session.h"

namespace ftpcore {

// Bounds of one reply, its continuation lines counted together: far above
// the longest replies servers send (a STAT of a large folder), low enough
// that a server streaming one endless reply cannot fill memory.
inline constexpr DWORD kReplyLinesMax = 8192;
inline constexpr DWORD kReplyBytesMax = 512 * 1024;

// -1 continuation line stored, 0 final line stored, 15, 22, 26, 53 (the
// reply outgrew its bounds; the session is dropped) or a folded stack
// error. The lines of one reply are due within one TIMEOUT-SESSION,
// counted from the call that read its first line.
short readReplyLine(Session& s, FTPSETTINGS* settings, char* destination, int capacity, int* length, FTPNOTIFY* notify);
// Reads the lines of one reply into `line` until its final line is there:
// 0, or the error readReplyLine gave. The reply's bounds in time, lines
// and bytes are readReplyLine's. `each(line, length, final)` sees every
// line as it is stored.
template <typename EachLine>
short readReply(Session& s, FTPSETTINGS* settings, char* line, int capacity, FTPNOTIFY* notify, EachLine each) {
  int length = 0;
  short result;
  while ((result = readReplyLine(s, settings, line, capacity, &length, notify)) == kContinuation)
    each(static_cast<const char*>(line), length, false);
  if (result == kOk) each(static_cast<const char*>(line), length, true);
  return result;
}
short readReply(Session& s, FTPSETTINGS* settings, char* line, int capacity, FTPNOTIFY* notify);
// The reply that ends a transfer or a listing, read while the settings
// say the control connection is up: 0 (its final line in replyLine), 22
// when they say it is down, or the error readReplyLine gave (replyLine
// is then empty unless a line of the reply came).
short readFinalReply(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify);
// The next reply belongs to the one just read (a preliminary reply before
// the one awaited): its time and size count with it.
void continueReply(Session& s);
// The command ends in a carriage return; the line feed is added here.
short sendCommand(Session& s, FTPSETTINGS* settings, const char* command, int length, FTPNOTIFY* notify);

// A reply collection: the first word is the bytes used including itself.
inline constexpr WORD kExchangeClearStatus = 0x0001;
short exchangeCommand(Session& s, FTPSETTINGS* settings, const char* command, char* collection, int collectionCapacity,
                      FTPNOTIFY* notify, WORD flags);
short setTransferType(Session& s, FTPSETTINGS* settings, char letter, FTPNOTIFY* notify);

}  // namespace ftpcore
