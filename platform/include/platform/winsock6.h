// The address family and the calls that later versions of Windows Sockets
// added for IPv6, as the suite's socket module offers them beside the 1.1
// calls. The 16-byte IPv4 record and its calls are unchanged; an IPv6
// socket takes and returns the 28-byte SOCKADDR_IN6 instead.
#pragma once

#include <platform/types.h>

#include <cstddef>

#define AF_UNSPEC 0
#define AF_INET6 23
#define PF_INET6 23
#define IPPROTO_IPV6 41
#define IPV6_V6ONLY 27  // level IPPROTO_IPV6; 0 lets an IPv6 listener take IPv4 peers too

#define INET_ADDRSTRLEN 16
#define INET6_ADDRSTRLEN 46

// Flags of GETADDRINFO.
#define AI_PASSIVE 0x01
#define AI_CANONNAME 0x02
#define AI_NUMERICHOST 0x04
#define AI_NUMERICSERV 0x08

// Flags of GETNAMEINFO.
#define NI_NOFQDN 0x01
#define NI_NUMERICHOST 0x02
#define NI_NAMEREQD 0x04
#define NI_NUMERICSERV 0x08
#define NI_DGRAM 0x10
#define NI_MAXHOST 1025
#define NI_MAXSERV 32

// What GETADDRINFO and GETNAMEINFO return: Windows Sockets error numbers.
#define WSA_NOT_ENOUGH_MEMORY 8
#define WSATYPE_NOT_FOUND 10109
#define EAI_AGAIN 11002     // WSATRY_AGAIN
#define EAI_BADFLAGS 10022  // WSAEINVAL
#define EAI_FAIL 11003      // WSANO_RECOVERY
#define EAI_FAMILY 10047    // WSAEAFNOSUPPORT
#define EAI_MEMORY WSA_NOT_ENOUGH_MEMORY
#define EAI_NODATA 11004  // WSANO_DATA
#define EAI_NONAME 11001  // WSAHOST_NOT_FOUND
#define EAI_SERVICE WSATYPE_NOT_FOUND
#define EAI_SOCKTYPE 10044  // WSAESOCKTNOSUPPORT

typedef struct IN6_ADDR {
  BYTE s6_addr[16];  // network order
} IN6_ADDR;
static_assert(sizeof(IN6_ADDR) == 16, "IPv6 address is 16 bytes");

// The IPv6 socket address: family, port in network order, flow label,
// address, scope (interface) id; 28 bytes.
typedef struct SOCKADDR_IN6 {
  int16_t sin6_family;
  WORD sin6_port;
  DWORD sin6_flowinfo;
  IN6_ADDR sin6_addr;
  DWORD sin6_scope_id;
} SOCKADDR_IN6;
static_assert(sizeof(SOCKADDR_IN6) == 28, "IPv6 socket address is 28 bytes");
static_assert(offsetof(SOCKADDR_IN6, sin6_port) == 2, "port follows the family");
static_assert(offsetof(SOCKADDR_IN6, sin6_flowinfo) == 4, "flow label at 4");
static_assert(offsetof(SOCKADDR_IN6, sin6_addr) == 8, "address at 8");
static_assert(offsetof(SOCKADDR_IN6, sin6_scope_id) == 24, "scope id at 24");

// Room for an address of any family.
typedef struct SOCKADDR_STORAGE {
  int16_t ss_family;
  char ss_pad1[6];
  int64_t ss_align;
  char ss_pad2[112];
} SOCKADDR_STORAGE;
static_assert(sizeof(SOCKADDR_STORAGE) == 128, "address storage is 128 bytes");

struct SOCKADDR;

// One answer of GETADDRINFO; a chain is freed whole with FREEADDRINFO.
typedef struct ADDRINFO {
  int ai_flags;
  int ai_family;
  int ai_socktype;
  int ai_protocol;
  size_t ai_addrlen;
  char* ai_canonname;
  struct SOCKADDR* ai_addr;
  struct ADDRINFO* ai_next;
} ADDRINFO;
static_assert(offsetof(ADDRINFO, ai_addrlen) == 16, "length after the four numbers");
static_assert(offsetof(ADDRINFO, ai_canonname) == 16 + sizeof(size_t), "then the name");

typedef int (*WSA_GETADDRINFO)(const char* node, const char* service, const ADDRINFO* hints, ADDRINFO** result);
typedef void (*WSA_FREEADDRINFO)(ADDRINFO* chain);
typedef int (*WSA_GETNAMEINFO)(const struct SOCKADDR* address, int length, char* host, DWORD hostCapacity,
                               char* service, DWORD serviceCapacity, int flags);
// 1 parsed, 0 malformed, -1 with WSAEAFNOSUPPORT for another family.
typedef int (*WSA_INET_PTON)(int family, const char* text, void* address);
// The buffer, or null (WSAEAFNOSUPPORT, or WSAEINVAL when it is too small).
typedef const char* (*WSA_INET_NTOP)(int family, const void* address, char* buffer, size_t capacity);
