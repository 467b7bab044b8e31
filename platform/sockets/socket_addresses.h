// The socket libraries' address records and the shared POSIX side's neutral
// address, converted in one place for both modules.
#pragma once

#include <platform/winsock.h>

#include <cstring>

#include "posix_sockets.h"

namespace sockets {

enum class ReadAddress { Read, Fault, NoFamily, WrongFamily };

// The record's family decides its size: 16 bytes for AF_INET, 28 for
// AF_INET6 (only where the library carries IPv6).
inline ReadAddress readAddress(const SOCKADDR* address, int length, Address* out, bool allowV6) {
  if (!address || length < int(sizeof(SOCKADDR_IN))) return ReadAddress::Fault;
  int16_t family;
  std::memcpy(&family, address, sizeof family);
  if (family == AF_INET6) {
    if (!allowV6) return ReadAddress::WrongFamily;
    if (length < int(sizeof(SOCKADDR_IN6))) return ReadAddress::Fault;
    SOCKADDR_IN6 in6;
    std::memcpy(&in6, address, sizeof in6);
    *out = Address{};
    out->v6 = true;
    out->port = in6.sin6_port;
    out->flowInfo = in6.sin6_flowinfo;
    std::memcpy(out->address6, in6.sin6_addr.s6_addr, sizeof out->address6);
    out->scope = in6.sin6_scope_id;
    return ReadAddress::Read;
  }
  if (family != AF_INET) return ReadAddress::NoFamily;
  SOCKADDR_IN in;
  std::memcpy(&in, address, sizeof in);
  *out = {in.sin_addr, in.sin_port};
  return ReadAddress::Read;
}

// The record's size for a socket of that family.
inline int addressLength(bool v6) { return v6 ? int(sizeof(SOCKADDR_IN6)) : int(sizeof(SOCKADDR_IN)); }

// Writes only when the caller's record has room for it.
inline void writeAddress(const Address& address, SOCKADDR* out, int* length) {
  if (!out || !length || *length < addressLength(address.v6)) return;
  if (address.v6) {
    SOCKADDR_IN6 in6{};
    in6.sin6_family = AF_INET6;
    in6.sin6_port = address.port;
    in6.sin6_flowinfo = address.flowInfo;
    std::memcpy(in6.sin6_addr.s6_addr, address.address6, sizeof in6.sin6_addr.s6_addr);
    in6.sin6_scope_id = address.scope;
    std::memcpy(out, &in6, sizeof in6);
    *length = int(sizeof in6);
    return;
  }
  SOCKADDR_IN in{};
  in.sin_family = AF_INET;
  in.sin_port = address.port;
  in.sin_addr = address.address;
  std::memcpy(out, &in, sizeof in);
  *length = int(sizeof in);
}

}  // namespace sockets
