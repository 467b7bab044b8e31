// MDTM where the server lists it: a file's modification time, in UTC.
#pragma once

#include <filekit.h>

#include "session/session.h"

namespace ftpcore {

// "213 YYYYMMDDHHMMSS" with optional fractions of a second, as the local
// time FILEKIT stamps files with. False for any other reply, for a field
// out of its range, and for a year FILEKIT cannot hold (before 1980).
bool readModifyTimeReply(const char* reply, FILEDATE* localDate);

// Whether the server's dates go onto fetched files: the session keeps
// them (FTPSV_SERVER_DATES), the server lists MDTM, SIZE-AND-DATE is on.
bool serverDatesKept(const Session& s);

// Sends MDTM for `serverName`; *known tells whether the reply gave a date.
short askModifyTime(Session& s, FTPSETTINGS* settings, const char* serverName, FTPNOTIFY* notify, bool* known,
                    FILEDATE* localDate);

}  // namespace ftpcore
