// The control connection: opening it, moving its bytes, closing it, and
// dropping the session when the server goes away.
#pragma once

#include "session/session.h"
#include "session/wait_loop.h"
#include "transport/stack_calls.h"

namespace ftpcore {

short openControlConnection(Session& s, FTPSETTINGS* settings, const char* server, FTPNOTIFY* notify);
short closeConnections(Session& s, FTPSETTINGS* settings, bool forced);
// After the control socket's connect call: waits for a pending connect to
// finish (kOk), be refused, time out or be cancelled.
short finishControlConnect(Session& s, WaitLoop& wait, StackResult connected);
WORD queryConnectionState(Session& s);

// One read step into receiveBuffer. Returns 0 with `got` set (0 = nothing
// yet), or the code of a closed connection or failed call (the caller then
// drops the session).
enum class ReadOutcome { Data, Nothing, Closed, Failed };
ReadOutcome receiveControlBytes(Session& s, short* failure);
// One write step; `sent` is how many bytes went (0 = would block).
ReadOutcome sendControlBytes(Session& s, const char* bytes, int length, int* sent, short* failure);

// The server went away: the session becomes "not connected", the caller
// hears code 29 with the logged-in flag it had, and `result` is returned.
short dropSession(Session& s, FTPSETTINGS* settings, short result);

// Discards control bytes without blocking (the flush after a cancel).
void discardControlBytes(Session& s);

// After a cancel, the late replies to the abandoned command are thrown
// away before the next command is sent.
void markCancelled(Session& s);

}  // namespace ftpcore
