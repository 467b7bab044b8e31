// Socket calls of either family (see stack_calls6.h).
#include "transport/stack_calls6.h"

#include <platform/kernel.h>

#include <cstring>

namespace ftpcore {

namespace {

constexpr const char* kWinsock6Names[kWinsock6EntryCount] = {"GETADDRINFO", "FREEADDRINFO", "INET_PTON", "INET_NTOP"};

bool isJsb(const Session& s) { return s.stackKind == kStackJsb; }

template <typename F>
F ws(Session& s, WinsockEntry e) {
  return reinterpret_cast<F>(s.winsockEntries[e]);
}

template <typename F>
F ws6(Session& s, Winsock6Entry e) {
  return reinterpret_cast<F>(s.winsock6Entries[e]);
}

StackResult wsResult(Session& s, int value) {
  if (value != SOCKET_ERROR) return {value, 0};
  return {-1, ws<WSA_WSAGETLASTERROR>(s, wsGetLastError)()};
}

// What a stack without IPv6 answers to an IPv6 address.
StackResult notCarried(const Session& s) { return {-1, isJsb(s) ? JSB_EAFNOSUPPORT : WSAEAFNOSUPPORT}; }

}  // namespace

void bindWinsock6Entries(Session& s, HINSTANCE module) {
  for (int i = 0; i < kWinsock6EntryCount; ++i) s.winsock6Entries[i] = GetProcAddress(module, kWinsock6Names[i]);
}

bool stackCarriesIpv6(const Session& s) {
  if (s.stackKind != kStackWinsock) return false;
  for (FARPROC entry : s.winsock6Entries)
    if (!entry) return false;
  return true;
}

StackResult stackSocketFor(Session& s, bool v6) {
  if (!v6) return stackSocket(s);
  if (!stackCarriesIpv6(s)) return notCarried(s);
  SOCKET made = ws<WSA_SOCKET>(s, wsSocket)(AF_INET6, SOCK_STREAM, 0);
  return wsResult(s, made == INVALID_SOCKET ? SOCKET_ERROR : int(made));
}

StackResult stackBindAddress(Session& s, int socket, const NetAddress& at) {
  if (!at.v6) {
    SOCKADDR_IN in = toRecord4(at);
    if (isJsb(s)) {
      return jsbCall(reinterpret_cast<JSB_BIND>(s.jsbEntries[jsbBind]), socket, reinterpret_cast<SOCKADDR*>(&in),
                     int(sizeof in));
    }
    return wsResult(s, ws<WSA_BIND>(s, wsBind)(SOCKET(socket), reinterpret_cast<SOCKADDR*>(&in), sizeof in));
  }
  if (!stackCarriesIpv6(s)) return notCarried(s);
  SOCKADDR_IN6 in6 = toRecord6(at);
  return wsResult(s, ws<WSA_BIND>(s, wsBind)(SOCKET(socket), reinterpret_cast<SOCKADDR*>(&in6), sizeof in6));
}

StackResult stackConnectAddress(Session& s, int socket, const NetAddress& to) {
  if (!to.v6) return stackConnect(s, socket, toRecord4(to));
  if (!stackCarriesIpv6(s)) return notCarried(s);
  SOCKADDR_IN6 in6 = toRecord6(to);
  return wsResult(s, ws<WSA_CONNECT>(s, wsConnect)(SOCKET(socket), reinterpret_cast<SOCKADDR*>(&in6), sizeof in6));
}

StackResult stackAcceptPeer(Session& s, int socket, bool v6, NetAddress* peer) {
  *peer = NetAddress{};
  if (!v6) {
    SOCKADDR_IN from{};
    int length = sizeof from;
    StackResult r;
    if (isJsb(s)) {
      r = jsbCall(reinterpret_cast<JSB_ACCEPT>(s.jsbEntries[jsbAccept]), socket, reinterpret_cast<SOCKADDR*>(&from),
                  &length);
    } else {
      SOCKET made = ws<WSA_ACCEPT>(s, wsAccept)(SOCKET(socket), reinterpret_cast<SOCKADDR*>(&from), &length);
      r = wsResult(s, made == INVALID_SOCKET ? SOCKET_ERROR : int(made));
    }
    if (!r.failed()) *peer = fromRecord(from);
    return r;
  }
  SOCKADDR_IN6 from{};
  int length = sizeof from;
  SOCKET made = ws<WSA_ACCEPT>(s, wsAccept)(SOCKET(socket), reinterpret_cast<SOCKADDR*>(&from), &length);
  StackResult r = wsResult(s, made == INVALID_SOCKET ? SOCKET_ERROR : int(made));
  if (!r.failed()) *peer = fromRecord(from);
  return r;
}

StackResult stackLocalNameOf(Session& s, int socket, bool v6, NetAddress* name) {
  *name = NetAddress{};
  if (!v6) {
    SOCKADDR_IN in{};
    StackResult r = stackLocalName(s, socket, &in);
    if (!r.failed()) *name = fromRecord(in);
    return r;
  }
  SOCKADDR_IN6 in6{};
  int length = sizeof in6;
  StackResult r = wsResult(s, ws<WSA_GETSOCKNAME>(s, wsGetSockName)(SOCKET(socket), reinterpret_cast<SOCKADDR*>(&in6),
                                                                    &length));
  if (!r.failed()) *name = fromRecord(in6);
  return r;
}

StackResult stackV6Only(Session& s, int socket, bool on) {
  if (!stackCarriesIpv6(s)) return notCarried(s);
  int32_t value = on ? 1 : 0;
  return wsResult(s, ws<WSA_SETSOCKOPT>(s, wsSetSockOpt)(SOCKET(socket), IPPROTO_IPV6, IPV6_V6ONLY,
                                                         reinterpret_cast<const char*>(&value), sizeof value));
}

int stackResolveAll(Session& s, const char* name, std::vector<NetAddress>* found) {
  found->clear();
  if (!stackCarriesIpv6(s)) {
    int error = 0;
    HOSTENT* host = stackLookup(s, name, &error);
    if (!host) return error ? error : (isJsb(s) ? JSB_HOST_NOT_FOUND : WSAHOST_NOT_FOUND);
    if (host->h_length != 4 || !host->h_addr_list) return isJsb(s) ? JSB_NO_DATA : WSANO_DATA;
    for (char** a = host->h_addr_list; *a && found->size() < kMostAddressesTried; ++a) {
      NetAddress address;
      std::memcpy(address.bytes, *a, 4);
      found->push_back(address);
    }
    return found->empty() ? (isJsb(s) ? JSB_NO_DATA : WSANO_DATA) : 0;
  }
  ADDRINFO hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  ADDRINFO* chain = nullptr;
  int error = ws6<WSA_GETADDRINFO>(s, ws6GetAddrInfo)(name, nullptr, &hints, &chain);
  if (error) return error;
  for (ADDRINFO* a = chain; a && found->size() < kMostAddressesTried; a = a->ai_next) {
    if (a->ai_family == AF_INET6 && a->ai_addrlen >= sizeof(SOCKADDR_IN6)) {
      SOCKADDR_IN6 in6;
      std::memcpy(&in6, a->ai_addr, sizeof in6);
      found->push_back(fromRecord(in6));
    } else if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(SOCKADDR_IN)) {
      SOCKADDR_IN in;
      std::memcpy(&in, a->ai_addr, sizeof in);
      found->push_back(fromRecord(in));
    }
  }
  ws6<WSA_FREEADDRINFO>(s, ws6FreeAddrInfo)(chain);
  return found->empty() ? WSANO_DATA : 0;
}

}  // namespace ftpcore
