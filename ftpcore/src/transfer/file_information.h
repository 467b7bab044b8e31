// The server's file information asked for in the middle of a transfer.
#pragma once

#include "session/session.h"

namespace ftpcore {

// FTPHOSTFILEINFO runs as an operation of its own, so the transfer's
// bracket closes around it and opens again afterwards; the session stays
// the transfer's throughout.
short askFileInformation(FTPHANDLE handle, Session& s, FTPSETTINGS* settings, WORD mode, const char* name,
                         FTPNOTIFY* notify, FTPDIRENTRY* entry);

// A Macintosh server's listing shows long names cut short with "...".
bool isShortenedName(const char* name);

}  // namespace ftpcore
