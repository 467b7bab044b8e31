// An address of either family as the engine keeps it between socket calls:
// the bytes in network order, the port in host order. IPv4-mapped IPv6
// addresses (::ffff:a.b.c.d) are folded to their IPv4 form wherever an
// address comes in, so that every IPv4 rule sees an IPv4 peer as IPv4.
#pragma once

#include <platform/winsock.h>

#include <string>

namespace ftpcore {

struct NetAddress {
  bool v6 = false;
  BYTE bytes[16] = {};  // IPv4 in the first four
  WORD port = 0;        // host order
  DWORD scope = 0;      // IPv6 interface, 0 for none
};

// From and to the socket modules' records (the port in network order on
// their side, swapped here without the module).
NetAddress fromRecord(const SOCKADDR_IN& in);
NetAddress fromRecord(const SOCKADDR_IN6& in6);
SOCKADDR_IN toRecord4(const NetAddress& address);
SOCKADDR_IN6 toRecord6(const NetAddress& address);

// ::ffff:a.b.c.d becomes a.b.c.d; other addresses stay.
NetAddress folded(const NetAddress& address);
bool sameHost(const NetAddress& a, const NetAddress& b);
bool isLoopback(const NetAddress& address);

// "a.b.c.d" or the IPv6 text form (lower case, "::" for the longest run
// of zero groups, as RFC 5952 writes it).
std::string addressText(const NetAddress& address);

// An IPv6 or IPv4 literal with nothing around it; false otherwise (a zone
// suffix is refused: the engine never picks an interface for a peer).
bool parseLiteral(const std::string& text, NetAddress* address);

}  // namespace ftpcore
