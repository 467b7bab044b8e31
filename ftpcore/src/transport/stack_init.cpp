// FTPCOMINSTALLED, FTPCOMINITIALIZE and FTPCOMDEINITIALIZE.
#include <cstring>

#include <ftpcore_strings.h>

#include "session/bracket.h"
#include "session/result_codes.h"
#include "session/session.h"
#include "transport/dos_connection.h"
#include "transport/dos_requests.h"
#include "transport/stack_calls.h"

using namespace ftpcore;

namespace {

bool usableLocal(DWORD address) { return address != 0 && address != 0xFFFFFFFFu; }

// This machine's address as the Windows Sockets stack sees it.
short findLocalAddress(Session& s) {
  StackResult made = stackSocket(s);
  if (made.failed()) return foldError(s, made.error);
  int socket = made.value;
  auto fail = [&](int error) {
    stackClose(s, socket);
    return foldError(s, error);
  };
  stackReuseAddress(s, socket);
  StackResult bound = stackBind(s, socket, 0);
  if (bound.failed()) return fail(bound.error);
  SOCKADDR_IN local;
  StackResult named = stackLocalName(s, socket, &local);
  if (named.failed()) return fail(named.error);
  DWORD address = local.sin_addr;
  if (!usableLocal(address)) {
    char name[64] = "";
    auto hostName = reinterpret_cast<WSA_GETHOSTNAME>(s.winsockEntries[wsGetHostName]);
    if (hostName(name, sizeof name) == SOCKET_ERROR)
      return fail(reinterpret_cast<WSA_WSAGETLASTERROR>(s.winsockEntries[wsGetLastError])());
    int error = 0;
    HOSTENT* host = stackLookup(s, name, &error);
    if (host && host->h_addr_list && host->h_addr_list[0]) std::memcpy(&address, host->h_addr_list[0], 4);
  }
  if (usableLocal(address)) std::memcpy(s.localAddress, &address, 4);
  stackClose(s, socket);
  return kOk;
}

}  // namespace

FTPCORE_API short FTPCOMINSTALLED(LPSTR buffer, WORD capacity) {
  if (buffer && capacity) buffer[0] = 0;
  HGLOBAL handle = 0;
  DosRequestBlock* block = nullptr;
  if (!allocateRequestBlock(&handle, &block)) return kNoMemory;
  short probed = prepareRequestBlock(*block, false);
  WORD vendor = 0;
  if (probed == kOk) {
    if (identifyDosStack(*block, &vendor) != kOk) vendor = 0;
    releaseRequestBlock(*block);
  }
  freeRequestBlock(&handle, &block);
  if (probed != kOk) return probed;
  if (vendor == 0) vendor = recogniseDosStack();
  if (buffer && capacity) engineString(kStrStackNameUnknown + vendor, buffer, capacity);
  return vendor == kDosVendorFusion ? kStackNotSupported : kOk;
}

FTPCORE_API short FTPCOMINITIALIZE(FTPHANDLE handle) {
  Session* s = findSession(handle);
  if (!s) return kInvalidHandle;
  switch (s->stackKind) {
    case kStackDos: {
      if (s->stackReady) return kOk;
      short prepared = initialiseDosStack(*s);
      if (prepared != kOk) FTPCOMDEINITIALIZE(handle);
      return prepared;
    }
    case kStackWinsock: return findLocalAddress(*s);
    case kStackJsb: {
      StackResult made = stackSocket(*s);
      if (made.failed()) return kJsbNotInstalled;
      stackClose(*s, made.value);
      return kOk;
    }
    default: return kOk;
  }
}

FTPCORE_API short FTPCOMDEINITIALIZE(FTPHANDLE handle) {
  Session* s = findSession(handle);
  if (!s) return kInvalidHandle;
  releaseDosStack(*s);
  return kOk;
}
