// Lookups and address literals of either family (see posix_sockets.h).
#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>

#include "posix_sockets.h"

namespace sockets {
namespace {

constexpr const char* kLoopback6 = "::1";
constexpr const char* kLoopback4 = "127.0.0.1";

int lookupFailure(int gaiError) {
  switch (gaiError) {
    case EAI_NONAME: return kHostNotFound;
    case EAI_AGAIN: return kTryAgain;
#ifdef EAI_NODATA
    case EAI_NODATA: return kNoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return kNoData;
#endif
    case EAI_FAMILY: return kFamilyNotSupported;
    case EAI_SOCKTYPE: return kSocketTypeNotSupported;
    case EAI_SERVICE: return kServiceNotFound;
    case EAI_BADFLAGS: return kInvalid;
    case EAI_MEMORY: return kNoBuffers;
    case EAI_OVERFLOW: return kFault;
    default: return kNoRecovery;
  }
}

// "localhost", "localhost." and any name under it.
bool isLocalhostName(const char* node) {
  size_t length = std::strlen(node);
  if (length && node[length - 1] == '.') --length;
  constexpr size_t kWord = sizeof "localhost" - 1;
  if (length < kWord || strncasecmp(node + length - kWord, "localhost", kWord) != 0) return false;
  return length == kWord || node[length - kWord - 1] == '.';
}

Address fromInfo(const addrinfo& info) {
  sockaddr_storage storage{};
  std::memcpy(&storage, info.ai_addr, info.ai_addrlen < sizeof storage ? info.ai_addrlen : sizeof storage);
  Address address;
  if (storage.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&storage);
    address.v6 = true;
    address.port = in6->sin6_port;
    address.flowInfo = in6->sin6_flowinfo;
    std::memcpy(address.address6, &in6->sin6_addr, sizeof address.address6);
    address.scope = in6->sin6_scope_id;
  } else {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&storage);
    address.address = in->sin_addr.s_addr;
    address.port = in->sin_port;
  }
  return address;
}

bool sameAddress(const Address& a, const Address& b) {
  return a.v6 == b.v6 && a.port == b.port && a.scope == b.scope &&
         (a.v6 ? std::memcmp(a.address6, b.address6, sizeof a.address6) == 0 : a.address == b.address);
}

int hostResolve(const char* node, const char* service, const ResolveQuery& query, int extraFlags, Resolved* out) {
  addrinfo hints{};
  hints.ai_family = query.family == Family::V4 ? AF_INET : query.family == Family::V6 ? AF_INET6 : AF_UNSPEC;
  hints.ai_socktype = query.datagram ? SOCK_DGRAM : SOCK_STREAM;
  hints.ai_flags = extraFlags | (query.passive ? AI_PASSIVE : 0) | (query.numericHost ? AI_NUMERICHOST : 0) |
                   (query.numericService ? AI_NUMERICSERV : 0) | (query.canonicalName ? AI_CANONNAME : 0);
  addrinfo* found = nullptr;
  int rc = ::getaddrinfo(node, service, &hints, &found);
  if (rc != 0) return lookupFailure(rc);
  if (out->canonicalName.empty() && found->ai_canonname) out->canonicalName = found->ai_canonname;
  for (addrinfo* a = found; a && out->addresses.size() < kMaxResolved; a = a->ai_next) {
    if (a->ai_family != AF_INET && a->ai_family != AF_INET6) continue;
    Address address = fromInfo(*a);
    bool seen = false;
    for (const Address& known : out->addresses) seen = seen || sameAddress(known, address);
    if (!seen) out->addresses.push_back(address);
  }
  ::freeaddrinfo(found);
  return 0;
}

}  // namespace

int resolve(const char* node, const char* service, const ResolveQuery& query, Resolved* out) {
  out->addresses.clear();
  out->canonicalName.clear();
  if ((!node || !*node) && (!service || !*service)) return kHostNotFound;
  if (node && !*node) node = nullptr;
  if (node && !query.numericHost && isLocalhostName(node)) {
    ResolveQuery literal = query;
    literal.numericHost = true;
    literal.canonicalName = false;
    int error = 0;
    if (query.family != Family::V4) error = hostResolve(kLoopback6, service, literal, 0, out);
    if (!error && query.family != Family::V6) error = hostResolve(kLoopback4, service, literal, 0, out);
    if (error) return error;
    if (query.canonicalName) out->canonicalName = "localhost";
    return 0;
  }
  int error = hostResolve(node, service, query, 0, out);
  if (error) return error;
  if (query.canonicalName && out->canonicalName.empty()) out->canonicalName = node ? node : "";
  return out->addresses.empty() ? kNoData : 0;
}

int nameOf(const Address& address, const NameQuery& query, std::string* host, std::string* service) {
  sockaddr_storage storage{};
  socklen_t length;
  if (address.v6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = address.port;
    in6->sin6_flowinfo = address.flowInfo;
    std::memcpy(&in6->sin6_addr, address.address6, sizeof address.address6);
    in6->sin6_scope_id = address.scope;
    length = sizeof *in6;
  } else {
    auto* in = reinterpret_cast<sockaddr_in*>(&storage);
    in->sin_family = AF_INET;
    in->sin_port = address.port;
    in->sin_addr.s_addr = address.address;
    length = sizeof *in;
  }
  char hostText[NI_MAXHOST] = {};
  char serviceText[NI_MAXSERV] = {};
  int flags = (query.numericHost ? NI_NUMERICHOST : 0) | (query.numericService ? NI_NUMERICSERV : 0) |
              (query.nameRequired ? NI_NAMEREQD : 0) | (query.datagram ? NI_DGRAM : 0);
  int rc = ::getnameinfo(reinterpret_cast<sockaddr*>(&storage), length, host ? hostText : nullptr,
                         host ? sizeof hostText : 0, service ? serviceText : nullptr, service ? sizeof serviceText : 0,
                         flags);
  if (rc != 0) return lookupFailure(rc);
  if (host) *host = hostText;
  if (service) *service = serviceText;
  return 0;
}

int parseLiteral(bool v6, const char* text, BYTE* address) {
  if (!text || !address) return 0;
  return ::inet_pton(v6 ? AF_INET6 : AF_INET, text, address) == 1 ? 1 : 0;
}

bool formatLiteral(bool v6, const BYTE* address, char* buffer, size_t capacity) {
  if (!address || !buffer) return false;
  return ::inet_ntop(v6 ? AF_INET6 : AF_INET, address, buffer, socklen_t(capacity)) != nullptr;
}

}  // namespace sockets
