// The data connection in the passive style: the server listens on the
// address its PASV reply named (checked by readPassiveReply), the engine
// connects.
#pragma once

#include "session/session.h"
#include "transport/passive_reply.h"

namespace ftpcore {

// Starts the connect without waiting for it; the data connection is then
// set up, and acceptDataConnection waits for the connect to finish.
short startPassiveConnection(Session& s, const PassiveTarget& target);

// One look at a pending connect: 0 connected, 1 not yet, else an error
// (the connection is released).
short passiveConnectPass(Session& s);

}  // namespace ftpcore
