// The port a 229 reply to EPSV names, read without trusting the server:
// "(<d><d><d>port<d>)" with one printable delimiter that is no digit, the
// address fields empty (the data connection goes to the control
// connection's peer, whatever the server might like), and a port 1..65535.
#pragma once

#include <platform/types.h>

namespace ftpcore {

// False for a reply that is not 229 or names no usable port.
bool readExtendedPassiveReply(const char* reply, WORD* port);

}  // namespace ftpcore
