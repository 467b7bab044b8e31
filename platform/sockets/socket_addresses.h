// The socket libraries' address record and the shared POSIX side's neutral
// address, converted in one place for both modules.
#pragma once

#include <platform/winsock.h>

#include <cstring>

#include "posix_sockets.h"

namespace sockets {

inline bool readAddress(const SOCKADDR* address, int length, Address* out) {
  if (!address || length < int(sizeof(SOCKADDR_IN))) return false;
  SOCKADDR_IN in;
  std::memcpy(&in, address, sizeof in);
  if (in.sin_family != AF_INET) return false;
  *out = {in.sin_addr, in.sin_port};
  return true;
}

// Writes only when the caller's record has room for it.
inline void writeAddress(Address address, SOCKADDR* out, int* length) {
  if (!out || !length || *length < int(sizeof(SOCKADDR_IN))) return;
  SOCKADDR_IN in{};
  in.sin_family = AF_INET;
  in.sin_port = address.port;
  in.sin_addr = address.address;
  std::memcpy(out, &in, sizeof in);
  *length = int(sizeof in);
}

}  // namespace sockets
