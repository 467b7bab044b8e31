// The host as a user types it (the settings' HOST, ftpcmd's open): a name,
// a dotted IPv4 address, an IPv6 address, or an IPv6 address in brackets
// with an optional port, "[::1]" and "[::1]:2121". Read strictly: a bad
// bracket, a zone ("%eth0") or a bad port is refused, never guessed at.
#pragma once

#include <string>

#include "transport/net_address.h"

namespace ftpcore {

enum class HostTextFault { None, Bracket, Zone, Port, Address };

struct HostText {
  bool literal = false;  // `address` holds it; otherwise the text is a name
  NetAddress address;
  WORD port = 0;  // from "[..]:port", else 0
};

HostTextFault readHostText(const std::string& text, HostText* out);

}  // namespace ftpcore
