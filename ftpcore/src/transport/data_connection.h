// The data connection in the active style: the engine listens, the server
// connects; blocks of data in and out; closing with or without draining.
#pragma once

#include "session/session.h"

namespace ftpcore {

inline constexpr WORD kCloseAtOnce = 1;
inline constexpr WORD kCloseAbort = 2;
inline constexpr WORD kCloseHard = 4;

short openDataListener(Session& s, BYTE mode);
short acceptDataConnection(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify);
short sendDataBlock(Session& s, FTPSETTINGS* settings, WORD count);
short waitDataSent(Session& s, FTPSETTINGS* settings);
short closeDataConnection(Session& s, FTPSETTINGS* settings, WORD mode);
void releaseDataConnection(Session& s);
void releaseTransferBuffer(Session& s);
// A data listener or connection exists (a socket, or the DOS stack's
// request block B opened).
bool dataConnectionOpen(const Session& s);

// The byte count in the first word of the transfer buffer.
WORD dataBlockCount(const Session& s);
void setDataBlockCount(Session& s, WORD count);

}  // namespace ftpcore
