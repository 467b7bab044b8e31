// The data connection's steps that talk over the control channel: the
// listener announced with PORT, the ABOR that cuts a transfer short, and
// the block receive that aborts a cancelled or stalled transfer.
#pragma once

#include "session/session.h"

namespace ftpcore {

// Sets up the data connection: by PASV unless ACTIVE-MODE is on or the
// server refused PASV, else the listener announced by PORT; 0, an error,
// or 16 when the server refuses the PORT.
short sendPortCommand(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify);

short abortTransfer(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify);

// receiveDataBlock: the server ended the data connection in order. A
// connection that failed (a reset) gives the stack's error instead, so
// that a cut transfer is never taken for a complete one.
inline constexpr short kDataEnded = 3;

// The next block of data into the transfer buffer: 0, kDataEnded, or an
// error. A cancel or a timeout aborts the transfer with ABOR first.
short receiveDataBlock(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify);

}  // namespace ftpcore
