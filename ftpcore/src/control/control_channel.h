// FTP replies and commands on the control connection.
#pragma once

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
short readReplyLine(Session& s, FTPSETTINGS* settings, char* destination, int capacity, int* length,
                    FTPNOTIFY* notify);
// The next reply belongs to the one just read (a preliminary reply before
// the one awaited): its time and size count with it.
void continueReply(Session& s);
// The command ends in a carriage return; the line feed is added here.
short sendCommand(Session& s, FTPSETTINGS* settings, const char* command, int length, FTPNOTIFY* notify);

// A reply collection: the first word is the bytes used including itself.
inline constexpr WORD kExchangeClearStatus = 0x0001;
short exchangeCommand(Session& s, FTPSETTINGS* settings, const char* command, char* collection,
                      int collectionCapacity, FTPNOTIFY* notify, WORD flags);
short setTransferType(Session& s, FTPSETTINGS* settings, char letter, FTPNOTIFY* notify);

}  // namespace ftpcore
