// The JSB socket library as the suite's module offers it: Berkeley-style
// calls whose last argument receives the error number (Berkeley numbering).
// Socket numbers are small (0..31) because select takes 32-bit masks.
#pragma once

#include <platform/winsock.h>

#define JSB_MAX_SOCKETS 32
#define JSB_VERSION_STRING 257

// Berkeley error numbers as the library reports them.
#define JSB_EINTR 4
#define JSB_EBADF 9
#define JSB_EINVAL 22
#define JSB_EMFILE 24
#define JSB_EWOULDBLOCK 35
#define JSB_EINPROGRESS 36
#define JSB_EALREADY 37
#define JSB_ENOTSOCK 38
#define JSB_EMSGSIZE 40
#define JSB_ECONNRESET 54
#define JSB_ENOBUFS 55
#define JSB_ECONNREFUSED 61
// The library carries IPv4 only: a socket or an address of another family
// (AF_INET6 included) is refused with this number.
#define JSB_EAFNOSUPPORT 47
// Name lookups report these (they share texts with the 11001.. numbers).
#define JSB_HOST_NOT_FOUND 1001
#define JSB_TRY_AGAIN 1002
#define JSB_NO_RECOVERY 1003
#define JSB_NO_DATA 1004

#define JSB_F_SETFL 4
#define JSB_FNDELAY 4

typedef int (*JSB_ACCEPT)(int s, SOCKADDR* address, int* length, int16_t* error);
typedef int (*JSB_BIND)(int s, const SOCKADDR* address, int length, int16_t* error);
typedef int (*JSB_CLOSESOCKET)(int s, int16_t* error);
typedef int (*JSB_CONNECT)(int s, const SOCKADDR* address, int length, int16_t* error);
typedef int (*JSB_FCNTL)(int s, int command, int argument, int16_t* error);
typedef int (*JSB_GETSOCKNAME)(int s, SOCKADDR* address, int* length, int16_t* error);
typedef WORD (*JSB_HTONS)(WORD value);
typedef DWORD (*JSB_INET_ADDR_OLD)(const char* text);
typedef DWORD (*JSB_INET_ADDR)(const char* text, int16_t* error);
typedef int (*JSB_LISTEN)(int s, int backlog, int16_t* error);
typedef int (*JSB_RECV)(int s, char* buffer, int length, int flags, int16_t* error);
typedef int (*JSB_SELECT)(int count, DWORD* readable, DWORD* writable, DWORD* failed, const TIMEVAL* timeout,
                          int16_t* error);
typedef int (*JSB_SEND)(int s, const char* buffer, int length, int flags, int16_t* error);
typedef int (*JSB_SETSOCKOPT)(int s, int level, int option, const char* value, int length, int16_t* error);
typedef int (*JSB_SHUTDOWN)(int s, int how, int16_t* error);
typedef int (*JSB_SOCKET)(int family, int type, int protocol, int16_t* error);
typedef HOSTENT* (*JSB_GETHOSTBYADDR)(const char* address, int length, int type, int16_t* error);
typedef HOSTENT* (*JSB_PGETHOSTBYNAME)(const char* name, int16_t* error);
typedef int (*JSB_INITSOCKETLIBRARY)(void);
typedef int (*JSB_DEINITSOCKETLIBRARY)(void);
