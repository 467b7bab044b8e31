// The lookups and address texts that later versions of Windows Sockets
// added for IPv6: GETADDRINFO, FREEADDRINFO, GETNAMEINFO, INET_PTON and
// INET_NTOP. Results are Windows Sockets error numbers, kept for
// WSAGETLASTERROR as well.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "socket_addresses.h"
#include "winsock_state.h"

// Turns host names, services and socket addresses into one another through the shared sockets
// layer. GETADDRINFO checks the hints, resolves, and hands out a chain that gChains owns until
// FREEADDRINFO takes it back. GETNAMEINFO goes the other way and copies texts into the caller's
// buffers. Both need a started module and return the error number itself, while INET_PTON and
// INET_NTOP work without start-up and report failure as SOCKET_ERROR or null.
#define WINSOCK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kKnownAddressFlags = AI_PASSIVE | AI_CANONNAME | AI_NUMERICHOST | AI_NUMERICSERV;
constexpr int kKnownNameFlags = NI_NOFQDN | NI_NUMERICHOST | NI_NAMEREQD | NI_NUMERICSERV | NI_DGRAM;
constexpr int kUdp = 17;

// The Windows Sockets number of a shared-layer lookup error.
int lookupResult(int error) {
  // The shared layer counts from zero, so callers holding a full number subtract 10000 first:
  // WSANOTINITIALISED, 10093, comes in as 93 and leaves as 10093. Running out of memory is the
  // exception, as its number lies outside that range.
  int result = error == sockets::kNoBuffers ? WSA_NOT_ENOUGH_MEMORY : 10000 + error;
  winsock::setLastError(result);
  return result;
}

// One answer chain: its records, their addresses and the canonical name
// live together and are freed together.
struct Chain {
  // Sized once in keepChain and not resized afterwards, because ai_next and ai_addr point into
  // these vectors.
  std::vector<ADDRINFO> records;
  std::vector<SOCKADDR_STORAGE> addresses;
  std::string canonicalName;
};

// Chains handed out and not yet freed. FREEADDRINFO frees only a chain's
// first record as handed out; anything else is left alone rather than
// freed twice or freed from the middle.
std::mutex gChainsMutex;
// Keyed by the first record's address, the same pointer the caller receives.
std::map<ADDRINFO*, std::unique_ptr<Chain>> gChains;

// Needs at least one resolved address, since it takes records[0]; GETADDRINFO turns an empty
// answer into kNoData beforehand.
ADDRINFO* keepChain(const sockets::Resolved& resolved, const ADDRINFO& hints) {
  auto chain = std::make_unique<Chain>();
  size_t count = resolved.addresses.size();
  chain->records.resize(count);
  chain->addresses.resize(count);
  chain->canonicalName = resolved.canonicalName;
  // A caller that names no socket type gets one stream record per address, not one record for each
  // type.
  int socketType = hints.ai_socktype ? hints.ai_socktype : SOCK_STREAM;
  for (size_t i = 0; i < count; ++i) {
    const sockets::Address& address = resolved.addresses[i];
    ADDRINFO& record = chain->records[i];
    int length = sockets::addressLength(address.v6);
    sockets::writeAddress(address, reinterpret_cast<SOCKADDR*>(&chain->addresses[i]), &length);
    record.ai_family = address.v6 ? AF_INET6 : AF_INET;
    record.ai_socktype = socketType;
    record.ai_protocol = socketType == SOCK_DGRAM ? kUdp : IPPROTO_TCP;
    record.ai_addrlen = size_t(length);
    record.ai_addr = reinterpret_cast<SOCKADDR*>(&chain->addresses[i]);
    // With two addresses, record 0 links to record 1 and record 1 ends the chain with null.
    record.ai_next = i + 1 < count ? &chain->records[i + 1] : nullptr;
  }
  // Only the first record carries the name. Its pointer reaches into the chain's own string, so it
  // stays valid until the chain is freed.
  if ((hints.ai_flags & AI_CANONNAME) && !chain->canonicalName.empty())
    chain->records[0].ai_canonname = chain->canonicalName.data();
  // Taken before the chain is moved into the map. The move passes on ownership only; the records
  // stay where they are on the heap.
  ADDRINFO* first = &chain->records[0];
  std::lock_guard lock(gChainsMutex);
  gChains.emplace(first, std::move(chain));
  return first;
}

// Returns 0 or a full EAI number, which the caller reduces by 10000 for lookupResult. Hints that
// are all zero pass.
int checkHints(const ADDRINFO& hints) {
  if (hints.ai_flags & ~kKnownAddressFlags) return EAI_BADFLAGS;
  if (hints.ai_family != AF_UNSPEC && hints.ai_family != AF_INET && hints.ai_family != AF_INET6) return EAI_FAMILY;
  if (hints.ai_socktype != 0 && hints.ai_socktype != SOCK_STREAM && hints.ai_socktype != SOCK_DGRAM)
    return EAI_SOCKTYPE;
  if (hints.ai_protocol != 0 && hints.ai_protocol != IPPROTO_TCP && hints.ai_protocol != kUdp) return EAI_SOCKTYPE;
  return 0;
}

// Copies a result into the caller's buffer with its null.
bool copyOut(const std::string& text, char* buffer, DWORD capacity) {
  // The null needs room too: five characters fit a capacity of 6 but not 5. Nothing is written
  // when the text does not fit.
  if (text.size() >= capacity) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

size_t literalBytes(int family) { return family == AF_INET6 ? sizeof(IN6_ADDR) : sizeof(DWORD); }

}  // namespace

WINSOCK_EXPORT int GETADDRINFO(const char* node, const char* service, const ADDRINFO* hints, ADDRINFO** result) {
  if (!winsock::started()) return lookupResult(WSANOTINITIALISED - 10000);
  // Past this check the caller's pointer is set to null, so a later failure leaves no stale chain
  // to free.
  if (!result) return lookupResult(sockets::kFault);
  *result = nullptr;
  // Null hints act as zeroed ones: either family, stream sockets, no flags.
  ADDRINFO asked{};
  if (hints) asked = *hints;
  if (int refused = checkHints(asked)) return lookupResult(refused - 10000);
  sockets::ResolveQuery query;
  query.family = asked.ai_family == AF_INET    ? sockets::Family::V4
                 : asked.ai_family == AF_INET6 ? sockets::Family::V6
                                               : sockets::Family::Any;
  query.datagram = asked.ai_socktype == SOCK_DGRAM;
  query.passive = asked.ai_flags & AI_PASSIVE;
  query.numericHost = asked.ai_flags & AI_NUMERICHOST;
  query.numericService = asked.ai_flags & AI_NUMERICSERV;
  query.canonicalName = asked.ai_flags & AI_CANONNAME;
  sockets::Resolved resolved;
  if (int error = sockets::resolve(node, service, query, &resolved)) return lookupResult(error);
  if (resolved.addresses.empty()) return lookupResult(sockets::kNoData);
  *result = keepChain(resolved, asked);
  winsock::setLastError(0);
  return 0;
}

WINSOCK_EXPORT void FREEADDRINFO(ADDRINFO* chain) {
  // Declared before the lock so that it is destroyed after it: the chain's memory is released once
  // the mutex is free again. A null or unknown pointer is simply not found.
  std::unique_ptr<Chain> freed;
  std::lock_guard lock(gChainsMutex);
  auto found = gChains.find(chain);
  if (found == gChains.end()) return;
  freed = std::move(found->second);
  gChains.erase(found);
}

WINSOCK_EXPORT int GETNAMEINFO(const SOCKADDR* address, int length, char* host, DWORD hostCapacity, char* service,
                               DWORD serviceCapacity, int flags) {
  if (!winsock::started()) return lookupResult(WSANOTINITIALISED - 10000);
  if (flags & ~kKnownNameFlags) return lookupResult(EAI_BADFLAGS - 10000);
  // A buffer with zero capacity counts as not asked for; at least one of the two texts must be
  // wanted.
  bool wantHost = host && hostCapacity;
  bool wantService = service && serviceCapacity;
  if (!wantHost && !wantService) return lookupResult(sockets::kHostNotFound);
  sockets::Address at;
  switch (sockets::readAddress(address, length, &at, true)) {
    case sockets::ReadAddress::Fault: return lookupResult(sockets::kFault);
    case sockets::ReadAddress::NoFamily:
    case sockets::ReadAddress::WrongFamily: return lookupResult(EAI_FAMILY - 10000);
    case sockets::ReadAddress::Read: break;
  }
  sockets::NameQuery query;
  query.numericHost = flags & NI_NUMERICHOST;
  query.numericService = flags & NI_NUMERICSERV;
  query.nameRequired = flags & NI_NAMEREQD;
  query.datagram = flags & NI_DGRAM;
  std::string hostText, serviceText;
  // Null tells the shared layer which text to leave out.
  if (int error = sockets::nameOf(at, query, wantHost ? &hostText : nullptr, wantService ? &serviceText : nullptr))
    return lookupResult(error);
  // The host is copied first, so it may already be filled when a service text that is too long
  // fails the call.
  if ((wantHost && !copyOut(hostText, host, hostCapacity)) ||
      (wantService && !copyOut(serviceText, service, serviceCapacity)))
    return lookupResult(sockets::kFault);
  winsock::setLastError(0);
  return 0;
}

// Returns 1 for a parsed address, 0 for text that is no literal of that family, and SOCKET_ERROR
// for a bad family or null pointer.
WINSOCK_EXPORT int INET_PTON(int family, const char* text, void* address) {
  if (family != AF_INET && family != AF_INET6) return winsock::failWith(sockets::kFamilyNotSupported);
  if (!text || !address) return winsock::failWith(sockets::kFault);
  // Parsing goes into a local buffer large enough for either family, so rejected text leaves the
  // caller's address untouched.
  BYTE parsed[sizeof(IN6_ADDR)];
  if (!sockets::parseLiteral(family == AF_INET6, text, parsed)) return 0;
  std::memcpy(address, parsed, literalBytes(family));
  return 1;
}

WINSOCK_EXPORT const char* INET_NTOP(int family, const void* address, char* buffer, size_t capacity) {
  if (family != AF_INET && family != AF_INET6) {
    winsock::failWith(sockets::kFamilyNotSupported);
    return nullptr;
  }
  if (!address || !buffer) {
    winsock::failWith(sockets::kFault);
    return nullptr;
  }
  BYTE bytes[sizeof(IN6_ADDR)];
  // Copies 4 or 16 bytes by family, which also lets the caller's address have any alignment.
  std::memcpy(bytes, address, literalBytes(family));
  if (!sockets::formatLiteral(family == AF_INET6, bytes, buffer, capacity)) {
    winsock::failWith(sockets::kInvalid);
    return nullptr;
  }
  return buffer;
}
