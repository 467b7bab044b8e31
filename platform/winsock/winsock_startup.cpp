// Start-up, clean-up, the last error and the module's configured identity.
#include <platform/kernel.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "winsock_state.h"
#include "winsock_tls_hooks.h"

// Keeps the module's life cycle: a start count shared by all threads, a last error for each
// thread, and one socket table. WSAStartup settles the version against the configured identity and
// raises the count; WSACleanup lowers it, and the call that reaches zero ends lookups and closes
// the remaining sockets.
#define WINSOCK_EXPORT extern "C" __attribute__((visibility("default")))

namespace winsock {
namespace {

thread_local int tLastError = 0;
int gStartCount = 0;

WORD parseVersion(const char* text, WORD fallback) {
  unsigned major = 0, minor = 0;
  // One number is enough: "2" gives 2.0. Text without a leading number, or a part above 255 that
  // would not fit its byte, gives the fallback.
  if (std::sscanf(text, "%u.%u", &major, &minor) < 1 || major > 255 || minor > 255) return fallback;
  return MAKEWORD(major, minor);
}

}  // namespace

sockets::SocketTable& table() {
  static sockets::SocketTable sockets(1, 0x7FFE);
  return sockets;
}

void setLastError(int error) { tLastError = error; }
int lastError() { return tLastError; }
bool started() { return gStartCount > 0; }

// Reads the file anew on each call, so an edited setting counts from the next WSAStartup.
Identity identity() {
  std::string ini = std::string(PlatformHomeDirectory()) + "/platform.ini";
  Identity result{};
  GetPrivateProfileString("Winsock", "Description", "Windows Sockets over POSIX", result.description,
                          sizeof result.description, ini.c_str());
  char version[32];
  GetPrivateProfileString("Winsock", "Version", "1.1", version, sizeof version, ini.c_str());
  result.version = parseVersion(version, MAKEWORD(1, 1));
  result.maxSockets = WORD(GetPrivateProfileInt("Winsock", "MaxSockets", 256, ini.c_str()));
  return result;
}

}  // namespace winsock

using namespace winsock;

WINSOCK_EXPORT int WSAStartup(WORD requested, WSADATA* data) {
  Identity id = identity();
  // The caller asks for a version; the module offers the lower of that and
  // its own, and refuses callers that want less than 1.1.
  WORD wanted = requested;
  if (LOBYTE(wanted) < 1 || (LOBYTE(wanted) == 1 && HIBYTE(wanted) < 1)) return WSAVERNOTSUPPORTED;
  if (!data) return WSAEFAULT;
  // The major number sits in the low byte, so raw words would compare wrongly: 2.0 is 0x0002 and
  // 1.1 is 0x0101. Swapped, they are 512 and 257.
  unsigned offered = LOBYTE(id.version) * 256u + HIBYTE(id.version);
  unsigned asked = LOBYTE(wanted) * 256u + HIBYTE(wanted);
  std::memset(data, 0, sizeof *data);
  data->wVersion = asked < offered ? wanted : id.version;
  data->wHighVersion = id.version;
  std::memcpy(data->szDescription, id.description, sizeof data->szDescription);
  std::strcpy(data->szSystemStatus, "Running");
  data->iMaxSockets = id.maxSockets;
  data->iMaxUdpDg = 8192;
  // Reached only on success, so a refused start needs no matching WSACleanup.
  gStartCount += 1;
  return 0;
}

WINSOCK_EXPORT int WSACleanup(void) {
  if (!started()) return failWith(WSANOTINITIALISED - 10000);
  if (--gStartCount == 0) {
    finishAsyncLookups();
    sockets::SocketTable& sockets = table();
    for (int i = 0; i < sockets.size(); ++i)
      if (sockets.at(i)) {
        // Must precede closeSocket: it may still finish a handshake and send the closing alert,
        // and it finds the socket by number in this table.
        tls::forget(SOCKET(sockets.first() + i));
        sockets::closeSocket(sockets, sockets.first() + i);
      }
  }
  return 0;
}

WINSOCK_EXPORT int WSAGETLASTERROR(void) { return lastError(); }
WINSOCK_EXPORT void WSASETLASTERROR(int error) { setLastError(error); }
