// The address a 227 reply to PASV names, read without trusting the server:
// six numbers 0..255 after the reply code, a port that is not 0, and a
// host that is the control connection's peer or else replaced by it.
#pragma once

#include <platform/types.h>

namespace ftpcore {

struct PassiveTarget {
  BYTE host[4];   // network order, as the reply wrote it
  WORD port;      // host order
  bool replaced;  // the reply named another host; `host` is the control peer's
};

// False for a reply that is not 227 or names no usable address and port.
// `controlPeer` is the control connection's peer, four bytes in network
// order; a named host that differs from it is never used.
bool readPassiveReply(const char* reply, const BYTE controlPeer[4], PassiveTarget* target);

}  // namespace ftpcore
