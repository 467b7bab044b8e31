// PORT and PASV, and opening the data connection a transfer or listing
// waits for.
#include <cstdio>
#include <platform/kernel.h>

#include <cstdlib>
#include <cstring>

#include <ftpcore_strings.h>

#include "server/engine.h"
#include "server/server_sockets.h"
#include "session/result_codes.h"
#include "transport/block_sizes.h"
#include "transport/stack_calls6.h"

namespace ftpcore::server {

namespace {

constexpr DWORD kSmallestBuffer = 512;
constexpr WORD kFirstUnprivilegedPort = 1024;
constexpr int kSmallestVendorBuffer = 2048;

Session& stackOf(ServerSession& s) { return *s.server->stack; }

bool parseNumber(const std::string& field, long* value) {
  if (field.empty() || field.size() > 5) return false;
  for (char c : field)
    if (c < '0' || c > '9') return false;
  *value = std::strtol(field.c_str(), nullptr, 10);
  return true;
}

DWORD wantedBufferSize(ServerSession& s) {
  WORD configured = s.global.values[SERVERG_TCP_WINDOW_SIZE];
  if (configured) return configured;
  return stackDataBlock(stackOf(s));
}

// The session's transfer buffer, made at its first data connection and
// halved while memory is short.
bool ensureBuffer(ServerSession& s) {
  if (s.buffer) return true;
  for (DWORD size = wantedBufferSize(s); size >= kSmallestBuffer; size /= 2) {
    s.bufferHandle = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!s.bufferHandle) continue;
    s.buffer = static_cast<BYTE*>(GlobalLock(s.bufferHandle));
    s.bufferSize = size;
    return true;
  }
  logError(s, kNoMemory);
  return false;
}

// Stack vendor 1 gets socket buffers as large as the transfer buffer; a
// refused size is halved until one below 2,048 bytes has been tried.
void applyVendorBuffers(ServerSession& s, int socket) {
  Session& stack = stackOf(s);
  if (stack.stackKind != kStackWinsock || stack.stackVendor != 1) return;
  for (int option : {SO_RCVBUF, SO_SNDBUF}) {
    for (int size = int(s.bufferSize); size > 0; size /= 2) {
      if (!stackBufferSize(stack, socket, option, size).failed() || size < kSmallestVendorBuffer) break;
    }
  }
}

void failData(ServerSession& s, short error) {
  if (error) logError(s, error);
  closeFileAndMatch(s);
  closeData(s);
  s.pending = Pending::none;
  reply(s, kReplyCannotOpenData);
}

void connected(ServerSession& s, int socket, DWORD now) {
  Session& stack = stackOf(s);
  s.dataSocket = socket;
  s.connectInProgress = false;
  stackNonBlocking(stack, socket, true);
  if (!protectDataSocket(s, socket)) {
    closeFileAndMatch(s);
    closeData(s);
    s.pending = Pending::none;
    return;
  }
  if (s.server->eventDriven)
    selectAsync(stack, socket, s.server->window, FTPSRVMSG_DATA, FD_READ | FD_WRITE | FD_CLOSE);
  s.carried += s.boost;
  s.stallDeadline = now + s.sessionTimeout;
  s.state = (s.pending == Pending::stor || s.pending == Pending::appe) ? DataState::receiveFile
            : (s.pending == Pending::list || s.pending == Pending::nlst || s.pending == Pending::mlsd)
                ? DataState::listing
                : DataState::sendFile;
}

// The control connection's local address and a port of PASSIVE-PORTS
// (any port without a range). Each try starts one past the last port
// given out, so that sessions spread over the range.
StackResult bindPassivePort(ServerSession& s, int socket, NetAddress own) {
  Session& stack = stackOf(s);
  ServerRecord& server = *s.server;
  own.port = 0;
  if (!server.passiveFirst) return stackBindAddress(stack, socket, own);
  DWORD count = DWORD(server.passiveLast - server.passiveFirst) + 1;
  StackResult step{};
  for (DWORD tried = 0; tried < count; ++tried) {
    server.passiveNext = WORD(server.passiveNext >= server.passiveFirst && server.passiveNext < server.passiveLast
                                  ? server.passiveNext + 1
                                  : server.passiveFirst);
    own.port = server.passiveNext;
    step = stackBindAddress(stack, socket, own);
    if (!step.failed()) return step;
  }
  return step;
}

}  // namespace

void closeData(ServerSession& s) {
  Session& stack = stackOf(s);
  closeSocket(stack, &s.dataSocket);
  closeSocket(stack, &s.listenSocket);
  s.connectInProgress = false;
  s.bufferFill = s.bufferSent = 0;
}

bool takeActiveTarget(ServerSession& s, const BYTE address[4], long port) {
  // Data goes only back to the client itself, and never to a privileged
  // port: anything else would let a client aim this server at others.
  if (std::memcmp(address, s.clientAddress, 4) != 0 || port < kFirstUnprivilegedPort || port > 0xFFFF) return false;
  closeData(s);
  std::memcpy(s.portAddress, address, 4);
  s.portNumber = WORD(port);
  s.activeTarget = NetAddress{};
  std::memcpy(s.activeTarget.bytes, address, 4);
  s.activeTarget.port = WORD(port);
  s.dataMode = DataMode::active;
  return true;
}

bool takeActiveTarget6(ServerSession& s, const NetAddress& address, long port) {
  if (!address.v6 || !sameHost(address, s.client) || port < kFirstUnprivilegedPort || port > 0xFFFF) return false;
  closeData(s);
  s.activeTarget = address;
  s.activeTarget.port = WORD(port);
  s.activeTarget.scope = s.client.scope;
  s.dataMode = DataMode::active;
  return true;
}

void commandPort(ServerSession& s, const std::string& arg) {
  if (s.extendedPassiveOnly) return reply(s, kReplyOnlyExtendedPassive, "PORT");
  if (s.client.v6) return reply(s, kReplyPortNeedsIpv4);
  long numbers[6];
  size_t at = 0;
  for (int i = 0; i < 6; ++i) {
    size_t comma = i < 5 ? arg.find(',', at) : arg.size();
    if (comma == std::string::npos || !parseNumber(arg.substr(at, comma - at), &numbers[i]) || numbers[i] > 255)
      return reply(s, kReplyBadParameters, "PORT");
    at = comma + 1;
  }
  BYTE address[4] = {BYTE(numbers[0]), BYTE(numbers[1]), BYTE(numbers[2]), BYTE(numbers[3])};
  if (!takeActiveTarget(s, address, numbers[4] * 256 + numbers[5])) return reply(s, kReplyBadParameters, "PORT");
  reply(s, kReplyCommandAccepted, "PORT");
}

bool openPassiveSocket(ServerSession& s, WORD* port) {
  Session& stack = stackOf(s);
  closeData(s);
  if (!ensureBuffer(s)) {
    reply(s, kReplyCannotOpenData);
    return false;
  }
  NetAddress own = s.local;
  own.port = 0;
  StackResult made = stackSocketFor(stack, own.v6);
  int socket = made.value;
  StackResult step = made;
  if (!step.failed()) step = stackNonBlocking(stack, socket, true);
  if (!step.failed()) step = stackReuseAddress(stack, socket);
  if (!step.failed()) step = bindPassivePort(s, socket, own);
  if (!step.failed()) applyVendorBuffers(s, socket);
  if (!step.failed()) step = listenWith(stack, socket, 1);
  NetAddress bound;
  if (!step.failed()) step = stackLocalNameOf(stack, socket, own.v6, &bound);
  if (step.failed()) {
    if (socket >= 0) stackClose(stack, socket);
    logError(s, foldError(stack, step.error));
    reply(s, kReplyCannotOpenData);
    return false;
  }
  s.listenSocket = socket;
  s.dataMode = DataMode::passive;
  *port = bound.port;
  return true;
}

void commandPasv(ServerSession& s, const std::string&) {
  if (s.extendedPassiveOnly) return reply(s, kReplyOnlyExtendedPassive, "PASV");
  // Its reply has room for an IPv4 address only.
  if (s.client.v6) return reply(s, kReplyPassiveNeedsIpv4);
  WORD port = 0;
  if (!openPassiveSocket(s, &port)) return;
  // Behind NAT the client must be told the address it reaches us by.
  const BYTE* a = s.server->announceSet ? s.server->announceAddress : s.serverAddress;
  reply(s, kReplyPassive, LONG(a[0]), LONG(a[1]), LONG(a[2]), LONG(a[3]), LONG(port >> 8), LONG(port & 0xFF));
}

// Called by a command once its 150 reply is queued: after the reply has
// gone the session waits for (or makes) the data connection.
void openDataConnection(ServerSession& s) {
  Session& stack = stackOf(s);
  DWORD now = GetTickCount();
  s.waitDeadline = now + s.sessionTimeout;
  s.afterReply = DataState::waitData;
  if (!ensureBuffer(s)) return failData(s, 0);
  if (s.dataMode == DataMode::passive) {
    if (s.listenSocket < 0) return failData(s, 0);
    if (s.server->eventDriven) selectAsync(stack, s.listenSocket, s.server->window, FTPSRVMSG_DATA, FD_ACCEPT);
    return;
  }
  if (s.dataMode != DataMode::active) {
    // Before any PORT the client's control port is the data port (RFC 959).
    return failData(s, 0);
  }
  // PORT names an IPv4 target; EPRT one of the control connection's family.
  NetAddress to = s.activeTarget;
  NetAddress own = s.local;
  own.port = 0;
  StackResult made = stackSocketFor(stack, to.v6);
  int socket = made.value;
  StackResult step = made;
  if (!step.failed()) step = stackReuseAddress(stack, socket);
  if (!step.failed()) step = stackBindAddress(stack, socket, own);
  if (!step.failed()) applyVendorBuffers(s, socket);
  if (!step.failed()) step = stackNonBlocking(stack, socket, true);
  if (!step.failed() && s.server->eventDriven) selectAsync(stack, socket, s.server->window, FTPSRVMSG_DATA, FD_CONNECT);
  if (!step.failed()) step = stackConnectAddress(stack, socket, to);
  if (step.failed() && !wouldBlock(stack, step.error)) {
    if (socket >= 0) stackClose(stack, socket);
    return failData(s, foldError(stack, step.error));
  }
  s.dataSocket = socket;
  s.connectInProgress = step.failed();
  if (!s.connectInProgress) s.afterReply = DataState::waitData;
}

bool runWaitData(ServerSession& s, DWORD now) {
  Session& stack = stackOf(s);
  if (s.dataMode == DataMode::passive) {
    NetAddress peer;
    StackResult accepted = stackAcceptPeer(stack, s.listenSocket, s.local.v6, &peer);
    if (!accepted.failed()) {
      // Only the client itself may connect to its passive port.
      if (!sameHost(peer, s.client)) {
        stackClose(stack, accepted.value);
        return false;
      }
      closeSocket(stack, &s.listenSocket);
      connected(s, accepted.value, now);
      return true;
    }
    if (!wouldBlock(stack, accepted.error)) {
      failData(s, foldError(stack, accepted.error));
      return true;
    }
  } else if (s.dataSocket >= 0) {
    StackResult ready = stackPoll(stack, s.dataSocket, false, true, true);
    if (ready.failed() || (ready.value & 4)) {
      failData(s, ready.failed() ? foldError(stack, ready.error) : 0);
      return true;
    }
    if (ready.value & 2) {
      int socket = s.dataSocket;
      connected(s, socket, now);
      return true;
    }
  }
  if (int(now - s.waitDeadline) >= 0) {
    failData(s, 0);
    return true;
  }
  return false;
}

}  // namespace ftpcore::server
