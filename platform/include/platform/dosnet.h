// The DOS-resident TCP/IP connection manager as protected-mode code reaches
// it: found through a signature block in front of a real-mode interrupt
// handler, called through the real-mode call service (dpmi.h) with its
// request numbers, and sharing a connection control block per connection.
// The stand-in manager (libdosnet.so) is loaded when platform.ini says it
// is installed.
#pragma once

#include <platform/types.h>

// ---- finding it ----------------------------------------------------------
#define DOSNET_FIRST_VECTOR 0x60
#define DOSNET_LAST_VECTOR 0x7F
#define DOSNET_MARKER "MC"
#define DOSNET_NAME_LENGTH 9
#define DOSNET_MANAGER_NAME "CON MGR"  // zero-padded to 9 bytes
#define DOSNET_TELNET_NAME "Telnet"

// Every module of the manager has one of these directly in front of its
// handler; the modules form a ring through `next`.
#pragma pack(push, 1)
typedef struct tagDOSNETSIGNATURE {
  char marker[2];  // "MC"
  BYTE zero;
  char name[DOSNET_NAME_LENGTH];
  DWORD next;  // real-mode address of the next module's handler
} DOSNETSIGNATURE;
#pragma pack(pop)

// ---- requests ------------------------------------------------------------
// Stack words of every request: function, connection handle, control block
// offset, control block segment, then the request's own words.
#define DOSNET_IDENTIFY 0x0000  // +result area offset, segment: vendor word
#define DOSNET_OPEN 0x0004
#define DOSNET_CLOSE 0x0006
#define DOSNET_STATUS 0x0008   // refreshes state and queued count in the block
#define DOSNET_CONTROL 0x000A  // +sub-function, result area offset, segment
#define DOSNET_READ 0x0010     // +count, buffer offset, segment
#define DOSNET_WRITE 0x0012    // +count, buffer offset, segment
#define DOSNET_ATTACH 0x8012   // +result area offset, segment: the block's address
#define DOSNET_DETACH 0x8014

#define DOSNET_STACK_WORDS 7  // the most any request takes

// Control sub-functions.
#define DOSNET_CTL_INTERRUPT 0x01      // Telnet interrupt-process, in line
#define DOSNET_CTL_LOCAL_ADDRESS 0x32  // four address bytes, network order
#define DOSNET_CTL_LOCAL_PORT 0x33     // a passive connection's port
#define DOSNET_CTL_QUEUED 0x34         // bytes still queued for sending
#define DOSNET_CTL_URGENT_MARK 0x35    // Telnet data mark, as urgent data

// The manager's status, in the low byte of AX after every request.
#define DOSNET_OK 0
#define DOSNET_PASSWORD_REQUIRED 1
#define DOSNET_NO_RESOURCES 2
#define DOSNET_HOST_NOT_FOUND 3
#define DOSNET_CIRCUIT_FAILED 4
#define DOSNET_BAD_REQUEST 5

// Read and write buffers start with a count word; the bytes follow it.
#define DOSNET_COUNT_BYTES 2

// ---- the connection control block ----------------------------------------
#define DOSNET_HOST_NAME_MAX 64

#define DOSNET_STATE_CLOSING 2  // after a close request
#define DOSNET_STATE_FAILED 3
#define DOSNET_STATE_CLOSED 4  // this and below: closed or failed
#define DOSNET_STATE_OPENING 5
#define DOSNET_STATE_LISTENING 6
#define DOSNET_STATE_ESTABLISHED 7  // this and above

#define DOSNET_TYPE_CONTROL 10  // a Telnet connection: a lone CR goes out as CR LF
#define DOSNET_TYPE_DATA 11     // bytes go out as they are

#define DOSNET_FLAG_PASSIVE 0x1000       // open listens instead of connecting
#define DOSNET_FLAG_TRANSIENT 0x0400     // the manager's; cleared by a reset
#define DOSNET_FLAG2_REFRESH 0x0001      // status refreshes the block
#define DOSNET_FLAG2_RESET_CLOSE 0x2000  // close resets instead of closing in order

#pragma pack(push, 1)
typedef struct tagDOSNETBLOCK {
  WORD flags;
  BYTE handle;
  BYTE state;
  BYTE type;
  BYTE nameLength;
  char name[DOSNET_HOST_NAME_MAX + 1];
  WORD remotePort;  // host order
  WORD flags2;
  WORD queued;
  BYTE reserved[5];
} DOSNETBLOCK;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(DOSNETSIGNATURE) == 16, "a signature block is 16 bytes");
static_assert(sizeof(DOSNETBLOCK) == 82, "the connection control block is 82 bytes");
static_assert(offsetof(DOSNETBLOCK, name) == 6 && offsetof(DOSNETBLOCK, remotePort) == 71, "name and port");
static_assert(offsetof(DOSNETBLOCK, queued) == 75, "queued count");
#endif

// ---- the stand-in --------------------------------------------------------
// platform.ini, section [DOS Network]: Installed=1 loads Module= (default
// libdosnet.so, beside libplatform.so) at the first look at the vectors;
// Vector= the interrupt it hooks (default 0x6A); Connections= how many
// connections it can hold (default 16); Telnet=0 leaves its Telnet module
// out; RequirePassword=1 answers every attach with "password required".
#define DOSNET_SECTION "DOS Network"
#define DOSNET_INSTALL_ENTRY "DosNetInstall"  // BOOL (void)
#define DOSNET_REMOVE_ENTRY "DosNetRemove"    // void (void)
typedef BOOL (*DOSNET_INSTALL)(void);
typedef void (*DOSNET_REMOVE)(void);
