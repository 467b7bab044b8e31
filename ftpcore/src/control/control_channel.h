// FTP replies and commands on the control connection.
#pragma once

#include "session/session.h"

namespace ftpcore {

// -1 continuation line stored, 0 final line stored, 15, 22, 26 or a folded
// stack error.
short readReplyLine(Session& s, FTPSETTINGS* settings, char* destination, int capacity, int* length,
                    FTPNOTIFY* notify);
// The command ends in a carriage return; the line feed is added here.
short sendCommand(Session& s, FTPSETTINGS* settings, const char* command, int length, FTPNOTIFY* notify);

// A reply collection: the first word is the bytes used including itself.
inline constexpr WORD kExchangeClearStatus = 0x0001;
short exchangeCommand(Session& s, FTPSETTINGS* settings, const char* command, char* collection,
                      int collectionCapacity, FTPNOTIFY* notify, WORD flags);
short setTransferType(Session& s, FTPSETTINGS* settings, char letter, FTPNOTIFY* notify);
short abortTransfer(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify);

}  // namespace ftpcore
