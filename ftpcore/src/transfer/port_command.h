// The data listener announced with PORT, and the existence check that the
// send's Cancel disposition needs. Both stand in for the directory
// retrieval's own forms until those are part of the engine.
#pragma once

#include "session/session.h"

namespace ftpcore {

// 0, the listener's or exchange's error, or 16 when PORT was refused.
short sendPortCommand(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify);

// 0 with `found` set when the server's name list for `name` names it; an
// error of the exchange or data connection otherwise.
short serverFileExists(Session& s, FTPSETTINGS* settings, const char* name, FTPNOTIFY* notify, bool* found);

}  // namespace ftpcore
