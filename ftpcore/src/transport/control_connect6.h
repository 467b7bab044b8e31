// Opening the control connection address by address: an IPv6 literal, a
// bracketed literal with its own port, or a name whose lookup may answer
// IPv6 and IPv4 addresses. Each is tried in the order the lookup gave them
// until one connects; a refused or unreachable address goes on to the
// next, a timeout or a cancel ends the attempt.
#pragma once

#include "session/session.h"
#include "session/wait_loop.h"
#include "transport/host_text.h"

namespace ftpcore {

short openByAddresses(Session& s, FTPSETTINGS* settings, WaitLoop& wait, const char* server, const HostText& typed);

}  // namespace ftpcore
