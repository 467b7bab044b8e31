// TLS on the session's connections, through the Windows Sockets module's
// TLS entries: the control connection after AUTH TLS, and each data
// connection under PROT P, which resumes the control connection's session.
#pragma once

#include <platform/kernel.h>

#include "session/session.h"

namespace ftpcore {

// Binds the module's TLS entries; a module without them offers no TLS.
void bindTlsEntries(Session& s, HINSTANCE module);
bool tlsAvailable(Session& s);
// Starts TLS on the control connection and waits (bounded by the connect
// timeout) for the handshake; kOk, or the TLS error in the engine's codes.
short protectControlConnection(Session& s, FTPSETTINGS* settings, const char* hostName);
// Starts TLS on a data connection that has just been connected; the
// handshake goes on inside the first reads and writes.
short protectDataConnection(Session& s);
// The connection is over: its protection goes with it.
void forgetProtection(Session& s);

}  // namespace ftpcore
