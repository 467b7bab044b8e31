// The control connection over the socket stacks.
#include "transport/control_connection.h"

#include <platform/kernel.h>

#include <cctype>
#include <cstring>

#include <ftpcore_strings.h>

#include "session/bracket.h"
#include "session/result_codes.h"
#include "session/wait_loop.h"
#include "settings/setting_access.h"
#include "transport/control_connect6.h"
#include "transport/data_connection.h"
#include "transport/dos_connection.h"
#include "transport/dos_requests.h"
#include "transport/host_text.h"
#include "transport/stack_calls.h"
#include "transport/stack_calls6.h"
#include "transport/tls_connection.h"

namespace ftpcore {

namespace {

constexpr int kLookupBufferBytes = MAXGETHOSTSTRUCT;

bool unusableAddress(DWORD address) {
  const auto* b = reinterpret_cast<const BYTE*>(&address);
  if (address == 0xFFFFFFFFu || address == 0) return true;
  if (b[0] < 128) return b[1] == 0 && b[2] == 0 && b[3] == 0;
  if (b[0] < 192) return b[2] == 0 && b[3] == 0;
  if (b[0] < 224) return b[3] == 0;
  return false;
}

// Takes the first address of a lookup answer; 51 when there is none fit.
short firstAddress(const HOSTENT* host, DWORD* address) {
  if (!host || !host->h_addr_list || !host->h_addr_list[0] || host->h_length != 4) return kCannotResolve;
  std::memcpy(address, host->h_addr_list[0], 4);
  return unusableAddress(*address) ? kCannotResolve : kOk;
}

short lookupSynchronously(Session& s, const char* name, DWORD* address) {
  int error = 0;
  return firstAddress(stackLookup(s, name, &error), address);
}

// The asynchronous lookup completes as message 1027 to the notify window,
// whose owner hands the result to FTPSETVALUE id 21.
short lookupAsynchronously(Session& s, WaitLoop& wait, const char* name, DWORD* address) {
  HGLOBAL block = GlobalAlloc(GHND, kLookupBufferBytes);
  char* buffer = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!buffer) {
    if (block) GlobalFree(block);
    return lookupSynchronously(s, name, address);
  }
  auto start = reinterpret_cast<WSA_WSAASYNCGETHOSTBYNAME>(s.winsockEntries[wsAsyncGetHostByName]);
  auto cancel = reinterpret_cast<WSA_WSACANCELASYNCREQUEST>(s.winsockEntries[wsCancelAsyncRequest]);
  auto lastError = reinterpret_cast<WSA_WSAGETLASTERROR>(s.winsockEntries[wsGetLastError]);
  s.asyncStatus = kAsyncPending;
  HANDLE request = start(s.notify->window, FTPMSG_LOOKUP_DONE, name, buffer, kLookupBufferBytes);
  short result = kOk;
  if (!request) {
    result = foldError(s, lastError());
  } else {
    sendNotify(s, FTPN_STARTED, nullptr);
    while (s.asyncStatus == kAsyncPending) {
      tickStep(s);
      bool stop = wait.expired() || s.cancelRequested;
      if (stop) {
        if (cancel(request) == SOCKET_ERROR && lastError() == WSAEALREADY) {
          wait.extend(1000);  // it finished; its message is on the way
        } else {
          result = s.cancelRequested ? kCancelled : kTimedOut;
          if (result == kCancelled) markCancelled(s);
          break;
        }
      }
      wait.pause();
    }
    if (result == kOk && s.asyncStatus != 0) {
      sendNotify(s, FTPN_ENDED, nullptr);
      result = s.asyncStatus == WSANO_DATA - FTPERR_WINSOCK_BIAS ? kCannotResolve : s.asyncStatus;
    } else if (result == kOk) {
      result = firstAddress(reinterpret_cast<HOSTENT*>(buffer), address);
    }
  }
  GlobalUnlock(block);
  GlobalFree(block);
  return result;
}

short resolve(Session& s, WaitLoop& wait, const char* server, DWORD* address) {
  bool asynchronous = s.stackKind == kStackWinsock && s.stackVendor != 5 && s.stackVendor != 12 && s.notify &&
                      s.notify->window;
  return asynchronous ? lookupAsynchronously(s, wait, server, address) : lookupSynchronously(s, server, address);
}

void closeQuietly(Session& s) {
  if (s.controlSocket == kNoSocket) return;
  stackClose(s, s.controlSocket);
  s.controlSocket = kNoSocket;
}

// Connect, then poll a pending connect until it is writable (connected) or
// shows an exception (refused).
short connectSocket(Session& s, WaitLoop& wait, const SOCKADDR_IN& to) {
  return finishControlConnect(s, wait, stackConnect(s, s.controlSocket, to));
}

}  // namespace

short finishControlConnect(Session& s, WaitLoop& wait, StackResult connected) {
  if (!connected.failed()) return kOk;
  bool pending = wouldBlock(s, connected.error) ||
                 connected.error == (s.stackKind == kStackJsb ? JSB_EINPROGRESS : WSAEINPROGRESS);
  if (!pending) return foldError(s, connected.error);
  for (;;) {
    tickStep(s);
    StackResult ready = stackPoll(s, s.controlSocket, false, true, true);
    if (ready.failed()) return foldError(s, ready.error);
    if (ready.value & 4) return foldError(s, refusedError(s));
    if (ready.value & 2) return kOk;
    if (wait.expired()) return kTimedOut;
    if (s.cancelRequested) {
      markCancelled(s);
      return kCancelled;
    }
    wait.pause();
  }
}

namespace {

short openSocketConnection(Session& s, FTPSETTINGS* settings, WaitLoop& wait, const char* server, bool dotted) {
  StackResult made = stackSocket(s);
  if (made.failed()) return foldError(s, made.error);
  s.controlSocket = int16_t(made.value);
  stackReuseAddress(s, s.controlSocket);
  bool async = s.options & kOptionAsync;
  if (s.stackKind == kStackWinsock && async) stackNonBlocking(s, s.controlSocket, true);
  StackResult bound = stackBind(s, s.controlSocket, 0);
  if (bound.failed()) return foldError(s, bound.error);
  DWORD address = 0;
  if (dotted) {
    address = stackInetAddr(s, server);
    if (address == INADDR_NONE) return foldError(s, refusedError(s));
  } else {
    short found = resolve(s, wait, server, &address);
    if (found != kOk) return found;
    sendNotify(s, FTPN_STARTED, nullptr);
    statusText(s, kStrConnecting);
  }
  SOCKADDR_IN& to = s.stackKind == kStackJsb ? s.jsbControlAddress : s.controlAddress;
  std::memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  WORD port = settings ? settingNumber(*settings, FTPNUM_PORT_NUMBER) : 0;
  to.sin_port = stackHtons(s, port ? port : 21);
  to.sin_addr = address;
  if (s.stackKind == kStackJsb && async) stackNonBlocking(s, s.controlSocket, true);
  short connected = connectSocket(s, wait, to);
  if (connected != kOk) return connected;
  SOCKADDR_IN local;
  if (!stackLocalName(s, s.controlSocket, &local).failed() && local.sin_addr != 0)
    std::memcpy(s.localAddress, &local.sin_addr, 4);
  DWORD known;
  std::memcpy(&known, s.localAddress, 4);
  if (known == 0) return kNoLocalAddress;
  stackNonBlocking(s, s.controlSocket, true);
  return kOk;
}

}  // namespace

short openControlConnection(Session& s, FTPSETTINGS* settings, const char* server, FTPNOTIFY* notify) {
  if (notify) s.notify = notify;
  WaitLoop wait(s, settings, FTPNUM_TIMEOUT_CONNECT);
  if (!server) server = "";
  s.controlV6 = 0;
  HostText typed;
  if (readHostText(server, &typed) != HostTextFault::None) return kCannotResolve;
  bool dotted = std::isdigit(static_cast<unsigned char>(server[0])) != 0;
  s.receiveCount = 0;
  s.pendingReplyCode[0] = 0;
  s.passiveRefused = 0;  // a new server may well accept PASV
  s.extendedPassiveRefused = 0;
  s.features = ServerFeatures{};  // nor is the last server's feature list this one's
  if (!dotted) {
    sendNotify(s, FTPN_ENDED, nullptr);
    statusText(s, kStrResolving);
  } else {
    statusText(s, kStrConnecting);
  }
  if (s.stackKind == kStackDos) return openDosControl(s, settings, wait, server, dotted);
  if (!isSocketStack(s)) return kStackNotSupported;
  // IPv6 literals, and names where the module can answer them with IPv6
  // addresses, are tried address by address; the rest as before.
  bool byAddresses = (typed.literal && (typed.address.v6 || !dotted)) || typed.port ||
                     (!dotted && !typed.literal && stackCarriesIpv6(s));
  short result = byAddresses ? openByAddresses(s, settings, wait, server, typed)
                             : openSocketConnection(s, settings, wait, server, dotted);
  if (result != kOk) {
    if (s.stackKind == kStackJsb) closeConnections(s, nullptr, true);
    else closeQuietly(s);
  }
  return result;
}

short closeConnections(Session& s, FTPSETTINGS* settings, bool forced) {
  s.features = ServerFeatures{};  // what a server offered ends with its connection
  if (s.stackKind == kStackDos) return closeDosControl(s, settings, forced);
  if (!isSocketStack(s)) return kStackNotSupported;
  closeDataConnection(s, nullptr, forced ? kCloseHard : kCloseAtOnce);
  if (s.controlSocket == kNoSocket) return kOk;
  s.reply.open = 0;  // a reply under way ends with its connection
  forgetProtection(s);
  if (s.stackKind == kStackWinsock) {
    stackNonBlocking(s, s.controlSocket, false);
    if (s.stackVendor == 12 && !forced) stackLinger(s, s.controlSocket, false, 10);
    else stackLinger(s, s.controlSocket, true, forced ? 1 : 10);
  } else {
    stackLinger(s, s.controlSocket, true, forced ? 1 : 10);
  }
  StackResult closed = stackClose(s, s.controlSocket);
  s.controlSocket = kNoSocket;
  return closed.failed() ? foldError(s, closed.error) : kOk;
}

WORD queryConnectionState(Session& s) {
  return s.stackKind == kStackDos ? dosControlState(s) : WORD(DOSNET_STATE_CLOSED);
}

ReadOutcome receiveControlBytes(Session& s, short* failure) {
  if (s.stackKind == kStackDos) return receiveDosControl(s, failure);
  if (s.controlSocket == kNoSocket) {
    *failure = kSessionStopped;
    return ReadOutcome::Closed;
  }
  int room = kReceiveBufferSize - s.receiveCount;
  if (room <= 0) return ReadOutcome::Nothing;
  StackResult got = stackReceive(s, s.controlSocket, s.receiveBuffer + s.receiveCount, room);
  if (got.failed()) {
    if (wouldBlock(s, got.error)) return ReadOutcome::Nothing;
    *failure = foldError(s, got.error);
    return ReadOutcome::Failed;
  }
  if (got.value == 0) {
    *failure = kSessionStopped;
    return ReadOutcome::Closed;
  }
  // NUL bytes never reach the line logic.
  int kept = s.receiveCount;
  for (int i = s.receiveCount; i < s.receiveCount + got.value; ++i)
    if (s.receiveBuffer[i] != 0) s.receiveBuffer[kept++] = s.receiveBuffer[i];
  s.receiveCount = int16_t(kept);
  return ReadOutcome::Data;
}

ReadOutcome sendControlBytes(Session& s, const char* bytes, int length, int* sent, short* failure) {
  if (s.stackKind == kStackDos) return sendDosControl(s, bytes, length, sent, failure);
  *sent = 0;
  if (s.controlSocket == kNoSocket) {
    *failure = kSessionStopped;
    return ReadOutcome::Closed;
  }
  StackResult wrote = stackSend(s, s.controlSocket, bytes, length, false);
  if (wrote.failed()) {
    bool full = wouldBlock(s, wrote.error) || wrote.error == (s.stackKind == kStackJsb ? JSB_ENOBUFS : WSAENOBUFS) ||
                (s.stackKind == kStackWinsock && wrote.error == WSAEINPROGRESS);
    if (full) return ReadOutcome::Nothing;
    *failure = foldError(s, wrote.error);
    return ReadOutcome::Failed;
  }
  *sent = wrote.value;
  return ReadOutcome::Data;
}

short dropSession(Session& s, FTPSETTINGS* settings, short result) {
  int wasLoggedIn = settings ? settings->loggedIn : 0;
  s.state = kStateNotConnected;
  closeConnections(s, settings, true);
  s.pendingReplyCode[0] = 0;
  s.reply.open = 0;
  if (settings) settings->connected = settings->loggedIn = 0;
  sendNotifyFlag(s, FTPN_DROPPED, wasLoggedIn);
  return result;
}

void markCancelled(Session& s) {
  s.flushPending = 1;
  s.cancelTime = GetTickCount();
}

void discardControlBytes(Session& s) {
  if (s.stackKind == kStackDos) return discardDosControl(s);
  if (s.controlSocket == kNoSocket) return;
  char byte;
  // Bounded: a server that floods the connection cannot hold the flush.
  for (int i = 0; i < 65536; ++i) {
    StackResult got = stackReceive(s, s.controlSocket, &byte, 1);
    if (got.failed() || got.value == 0) return;
  }
}

}  // namespace ftpcore
