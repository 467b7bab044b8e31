// The data steps of an IPv6 control connection, where PASV and PORT cannot
// name an address: EPSV, connecting to the control connection's peer, and
// EPRT announcing the listener (RFC 2428).
#pragma once

#include "session/session.h"

namespace ftpcore {

// kOk when the data connection is under way; kFallBackToExtendedPort
// when the server refused EPSV or answered it with nothing usable.
inline constexpr short kFallBackToExtendedPort = -1;
short tryExtendedPassive(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify);
short announceExtendedPort(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify);

}  // namespace ftpcore
