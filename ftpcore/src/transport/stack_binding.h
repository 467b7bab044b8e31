// Which stack product is behind a session, and the entries bound by name.
#pragma once

#include "session/session.h"

namespace ftpcore {

// Vendor numbers 0..13 from a Windows Sockets description or a JSB
// transport name.
WORD winsockVendor(const char* description);
WORD jsbVendor(const char* transportName);

// Binds every entry in order; returns the name of the first one missing,
// or null when all were found.
const char* bindWinsockEntries(Session& s, HINSTANCE module);
const char* bindJsbEntries(Session& s, HINSTANCE module);

}  // namespace ftpcore
