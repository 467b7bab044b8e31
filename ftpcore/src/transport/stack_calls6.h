// Socket calls of either family over the session's bound entries. IPv6
// needs a module with the later socket API's entries (bound when present);
// JSB and older Windows Sockets modules carry IPv4 only, and an IPv6
// address given to them fails with kIpv6NotCarried.
#pragma once

#include <vector>

#include "transport/net_address.h"
#include "transport/stack_calls.h"

namespace ftpcore {

// Binds the optional IPv6 entries; a missing one leaves the module IPv4 only.
void bindWinsock6Entries(Session& s, HINSTANCE module);
bool stackCarriesIpv6(const Session& s);

StackResult stackSocketFor(Session& s, bool v6);
StackResult stackBindAddress(Session& s, int socket, const NetAddress& at);
StackResult stackConnectAddress(Session& s, int socket, const NetAddress& to);
// The peer of an accepted connection; IPv4-mapped peers come back folded.
StackResult stackAcceptPeer(Session& s, int socket, bool v6, NetAddress* peer);
StackResult stackLocalNameOf(Session& s, int socket, bool v6, NetAddress* name);
// IPV6_V6ONLY of an IPv6 listener: off lets it take IPv4 peers too.
StackResult stackV6Only(Session& s, int socket, bool on);

// Every address of a host name in the order to try them (IPv6 and IPv4
// where the module carries IPv6; the IPv4 lookup otherwise). 0, or the
// library's lookup error.
inline constexpr size_t kMostAddressesTried = 8;
int stackResolveAll(Session& s, const char* name, std::vector<NetAddress>* found);

}  // namespace ftpcore
