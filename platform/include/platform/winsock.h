// Windows Sockets 1.1 as the suite's socket module offers it: the types, the
// constants and the entry signatures that callers bind by name with
// GetProcAddress. Socket numbers are 16 bits wide, as on the 16-bit platform.
#pragma once

#include <platform/types.h>

typedef WORD SOCKET;
#define INVALID_SOCKET ((SOCKET)0xFFFF)
#define SOCKET_ERROR (-1)

#define AF_INET 2
#define PF_INET 2
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_TCP 6
#define INADDR_ANY 0x00000000u
#define INADDR_NONE 0xFFFFFFFFu

#define SOL_SOCKET 0xFFFF
#define SO_REUSEADDR 0x0004
#define SO_KEEPALIVE 0x0008
#define SO_LINGER 0x0080
#define SO_OOBINLINE 0x0100
#define SO_SNDBUF 0x1001
#define SO_RCVBUF 0x1002

#define MSG_OOB 0x1
#define MSG_PEEK 0x2

#define FIONREAD 0x4004667FL
#define FIONBIO ((LONG)0x8004667EL)

// Events of WSAAsyncSelect; the message's lParam carries the event in its
// low word and an error in its high word.
#define FD_READ 0x01
#define FD_WRITE 0x02
#define FD_OOB 0x04
#define FD_ACCEPT 0x08
#define FD_CONNECT 0x10
#define FD_CLOSE 0x20
#define WSAGETSELECTEVENT(lParam) LOWORD(lParam)
#define WSAGETSELECTERROR(lParam) HIWORD(lParam)
#define WSAGETASYNCBUFLEN(lParam) LOWORD(lParam)
#define WSAGETASYNCERROR(lParam) HIWORD(lParam)

#define MAXGETHOSTSTRUCT 1024
#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
#define WSA_FD_SETSIZE 64

// Error numbers: 10000 plus the Berkeley number, and the lookup errors.
#define WSABASEERR 10000
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEPFNOSUPPORT 10046
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAENETRESET 10052
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004

typedef struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  WORD iMaxSockets;
  WORD iMaxUdpDg;
  char* lpVendorInfo;
} WSADATA;

// The IPv4 socket address: family, port in network order, address in
// network order, eight zero bytes; 16 bytes as on the wire of the calls.
typedef struct SOCKADDR_IN {
  int16_t sin_family;
  WORD sin_port;
  DWORD sin_addr;
  char sin_zero[8];
} SOCKADDR_IN;
static_assert(sizeof(SOCKADDR_IN) == 16, "socket address is 16 bytes");

typedef struct SOCKADDR {
  WORD sa_family;
  char sa_data[14];
} SOCKADDR;

typedef struct HOSTENT {
  char* h_name;
  char** h_aliases;
  int16_t h_addrtype;
  int16_t h_length;
  char** h_addr_list;
} HOSTENT;

typedef struct TIMEVAL {
  LONG tv_sec;
  LONG tv_usec;
} TIMEVAL;

typedef struct LINGER {
  WORD l_onoff;
  WORD l_linger;
} LINGER;

typedef struct WSAFDSET {
  WORD fd_count;
  SOCKET fd_array[WSA_FD_SETSIZE];
} WSAFDSET;

// Entry signatures, in the order the engine binds them.
typedef SOCKET (*WSA_ACCEPT)(SOCKET s, SOCKADDR* address, int* length);
typedef int (*WSA_BIND)(SOCKET s, const SOCKADDR* address, int length);
typedef int (*WSA_CLOSESOCKET)(SOCKET s);
typedef int (*WSA_CONNECT)(SOCKET s, const SOCKADDR* address, int length);
typedef int (*WSA_IOCTLSOCKET)(SOCKET s, LONG command, DWORD* argument);
typedef int (*WSA_GETSOCKNAME)(SOCKET s, SOCKADDR* address, int* length);
typedef WORD (*WSA_HTONS)(WORD value);
typedef DWORD (*WSA_INET_ADDR)(const char* text);
typedef int (*WSA_LISTEN)(SOCKET s, int backlog);
typedef int (*WSA_RECV)(SOCKET s, char* buffer, int length, int flags);
typedef int (*WSA_SELECT)(int count, WSAFDSET* readable, WSAFDSET* writable, WSAFDSET* failed, const TIMEVAL* timeout);
typedef int (*WSA_SEND)(SOCKET s, const char* buffer, int length, int flags);
typedef int (*WSA_SETSOCKOPT)(SOCKET s, int level, int option, const char* value, int length);
typedef int (*WSA_SHUTDOWN)(SOCKET s, int how);
typedef SOCKET (*WSA_SOCKET)(int family, int type, int protocol);
typedef HOSTENT* (*WSA_GETHOSTBYADDR)(const char* address, int length, int type);
typedef HOSTENT* (*WSA_GETHOSTBYNAME)(const char* name);
typedef int (*WSA_GETHOSTNAME)(char* buffer, int capacity);
typedef int (*WSA_WSAGETLASTERROR)(void);
typedef int (*WSA_WSAFDISSET)(SOCKET s, WSAFDSET* set);
typedef HANDLE (*WSA_WSAASYNCGETHOSTBYADDR)(HWND window, UINT message, const char* address, int length, int type,
                                            char* buffer, int capacity);
typedef HANDLE (*WSA_WSAASYNCGETHOSTBYNAME)(HWND window, UINT message, const char* name, char* buffer, int capacity);
typedef int (*WSA_WSAASYNCSELECT)(SOCKET s, HWND window, UINT message, LONG events);
typedef int (*WSA_WSACANCELASYNCREQUEST)(HANDLE request);
typedef int (*WSA_WSASTARTUP)(WORD version, WSADATA* data);
typedef int (*WSA_WSACLEANUP)(void);
typedef int (*WSA_GETPEERNAME)(SOCKET s, SOCKADDR* address, int* length);
// This module's own addition, bound only where a module offers it: up to
// `length` bytes of an open DOS file, from its current position, sent on a
// stream socket by the kernel without a copy through the caller. The file
// position moves on by what was sent. Returns the bytes sent, 0 at the end of
// the file, or SOCKET_ERROR with the error for WSAGETLASTERROR (would block,
// a reset) as SEND gives it. WSAEBADF: the handle is not an open file.
#define WSA_SENDFROMFILE_NAME "SENDFROMFILE"
typedef int (*WSA_SENDFROMFILE)(SOCKET s, WORD dosHandle, int length);

#include <platform/winsock6.h>
