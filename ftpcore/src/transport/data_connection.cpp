// The data connection over the socket stacks.
#include "transport/data_connection.h"

#include <platform/kernel.h>

#include <cstring>

#include "servertypes/server_table.h"
#include "session/bracket.h"
#include "session/engine_messages.h"
#include "session/result_codes.h"
#include "session/wait_loop.h"
#include "transport/block_sizes.h"
#include "transport/control_connection.h"
#include "transport/dos_connection.h"
#include "transport/dos_requests.h"
#include "transport/passive_connection.h"
#include "transport/stack_calls.h"
#include "transport/tls_connection.h"

namespace ftpcore {

namespace {

constexpr WORD kMinimumBuffer = 512;
constexpr DWORD kDrainGrace = 10000;
constexpr DWORD kStallCheck = 5000;

bool allocateTransferBuffer(Session& s) {
  if (s.dataBuffer) return true;
  for (WORD size = stackDataBlock(s); size >= kMinimumBuffer; size = WORD(size / 2)) {
    HGLOBAL block = GlobalAlloc(GHND, DWORD(size) + 2);
    if (!block) continue;
    s.dataBufferHandle = block;
    s.dataBuffer = static_cast<BYTE*>(GlobalLock(block));
    s.dataBufferSize = size;
    return true;
  }
  return false;
}

void closeDataSocket(Session& s, bool hard) {
  // Our own DOS stack resets before a hard close; the others only close.
  if (s.stackKind == kStackDos) return closeDosData(s, hard && s.stackVendor == kDosVendorOwnStack);
  if (s.dataSocket == kNoSocket) return;
  if (s.stackKind == kStackWinsock) {
    stackNonBlocking(s, s.dataSocket, false);
    if (s.stackVendor == 12 && !hard) stackLinger(s, s.dataSocket, false, 10);
    else stackLinger(s, s.dataSocket, true, hard ? 0 : 10);
  } else {
    stackLinger(s, s.dataSocket, true, hard ? 1 : 10);
  }
  stackClose(s, s.dataSocket);
  s.dataSocket = kNoSocket;
}

bool drainWanted(const Session& s, WORD mode) {
  if ((mode & kCloseHard) || (mode & kCloseAtOnce)) return false;
  if ((mode & kCloseAbort) && (s.serverTraits & kTraitNoAbortDrain)) return false;
  if (s.stackKind == kStackWinsock && s.stackVendor == 3) return true;
  if (s.stackKind == kStackDos && s.stackVendor != kDosVendorOwnStack) return true;
  return serverRow(s.serverType).drainsData();
}

// The escalation step shared by every wait on a cancelled transfer.
void escalateIfDue(Session& s) {
  if (!s.escalationTime || s.escalated || LONG(GetTickCount() - s.escalationTime) < 0) return;
  s.escalated = 1;
  s.disconnectRequested = 0;
  sendNotify(s, FTPN_STARTED, nullptr);
  offerDisconnect(s);
}

// One read of a drain: kNotYet with `moved` when data came (and went),
// kOk when the peer closed, or the error that ended the read.
struct DrainStep {
  short result;
  bool moved;
};

DrainStep drainStep(Session& s) {
  if (s.stackKind == kStackDos) {
    short failure = 0;
    switch (receiveDosData(s, &failure)) {
      case DataPass::Data: return {kNotYet, true};
      case DataPass::Nothing: return {kNotYet, false};
      case DataPass::Ended: return {kOk, false};
      case DataPass::Failed: return {kSessionStopped, false};
    }
  }
  StackResult got = stackReceive(s, s.dataSocket, reinterpret_cast<char*>(s.dataBuffer) + 2, s.dataBufferSize);
  if (!got.failed() && got.value == 0) return {kOk, false};
  if (got.failed() && !wouldBlock(s, got.error)) return {foldError(s, got.error), false};
  return {kNotYet, !got.failed()};
}

// Reads and throws away data until the peer closes, a read fails, the
// drain's grace passes, or the user asks to disconnect.
short drain(Session& s, FTPSETTINGS* settings) {
  WaitLoop wait(s, settings, FTPNUM_TIMEOUT_SESSION);
  DWORD end = GetTickCount() + kDrainGrace;
  for (;;) {
    tickStep(s);
    escalateIfDue(s);
    if (s.disconnectRequested) {
      s.dataAccepted = 1;
      markCancelled(s);
      return kCancelled;
    }
    DrainStep step = drainStep(s);
    if (step.result != kNotYet) return step.result;
    if (step.moved) {
      end = GetTickCount() + kDrainGrace;
      continue;
    }
    if (LONG(GetTickCount() - end) >= 0) return kOk;
    if (wait.expired()) {
      s.timedOut = 1;
      return kTimedOut;
    }
    wait.pause();
  }
}

short acceptPass(Session& s) {
  if (s.stackKind == kStackDos) return acceptDosPass(s);
  StackResult accepted = stackAccept(s, s.dataSocket);
  if (!accepted.failed()) {
    stackClose(s, s.dataSocket);
    s.dataSocket = int16_t(accepted.value);
    stackNonBlocking(s, s.dataSocket, true);
    s.dataAccepted = 1;
    return kOk;
  }
  if (!wouldBlock(s, accepted.error) && !(s.stackKind == kStackWinsock && accepted.error == WSAEINPROGRESS)) {
    short code = foldError(s, accepted.error);
    releaseDataConnection(s);
    return code;
  }
  return 1;  // not yet
}

}  // namespace

WORD dataBlockCount(const Session& s) {
  WORD count = 0;
  if (s.dataBuffer) std::memcpy(&count, s.dataBuffer, 2);
  return count;
}

void setDataBlockCount(Session& s, WORD count) { std::memcpy(s.dataBuffer, &count, 2); }

short openDataListener(Session& s, BYTE mode) {
  if (s.dataSetUp) return kDataInUse;
  if (s.stackKind == kStackDos) {
    s.dataMode = mode;
    s.dataCancel = 0;
    s.dataAccepted = 0;
    return openDosListener(s);
  }
  if (!isSocketStack(s)) return kStackNotSupported;
  if (!allocateTransferBuffer(s)) return kNoMemory;
  s.dataMode = mode;
  s.dataCancel = 0;
  s.dataAccepted = 0;
  closeDataSocket(s, true);
  auto fail = [&](int error) {
    short code = foldError(s, error);
    releaseDataConnection(s);
    return code;
  };
  StackResult made = stackSocket(s);
  if (made.failed()) return fail(made.error);
  s.dataSocket = int16_t(made.value);
  if (s.stackKind == kStackWinsock) stackNonBlocking(s, s.dataSocket, true);
  stackReuseAddress(s, s.dataSocket);
  WORD port = s.stackKind == kStackJsb && s.nextDataPort ? stackHtons(s, s.nextDataPort) : 0;
  StackResult bound = stackBind(s, s.dataSocket, port);
  if (bound.failed()) return fail(bound.error);
  if (s.stackKind == kStackWinsock && s.stackVendor == 1) {
    for (int size = s.dataBufferSize; size > 2047; size /= 2)
      if (!stackBufferSize(s, s.dataSocket, SO_RCVBUF, size).failed() &&
          !stackBufferSize(s, s.dataSocket, SO_SNDBUF, size).failed())
        break;
  }
  StackResult listening = stackListen(s, s.dataSocket);
  if (listening.failed()) return fail(listening.error);
  s.listenerCreated = 1;
  SOCKADDR_IN local;
  StackResult named = stackLocalName(s, s.dataSocket, &local);
  if (named.failed()) return fail(named.error);
  s.dataPort = WORD((local.sin_port >> 8) | (local.sin_port << 8));
  if (s.stackKind == kStackJsb) {
    SOCKADDR_IN control;
    if (!stackLocalName(s, s.controlSocket, &control).failed() && control.sin_addr != 0)
      std::memcpy(s.localAddress, &control.sin_addr, 4);
    stackNonBlocking(s, s.dataSocket, true);
  }
  SOCKADDR_IN& peer = s.stackKind == kStackJsb ? s.jsbDataAddress : s.dataAddress;
  peer.sin_port = stackHtons(s, 20);
  s.dataSetUp = 1;
  return kOk;
}

short acceptDataConnection(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  if (notify) s.notify = notify;
  if (!s.dataSetUp || !dataConnectionOpen(s)) return kCannotOpenData;
  WaitLoop wait(s, settings, FTPNUM_TIMEOUT_SESSION);
  for (;;) {
    tickStep(s);
    short passed = s.passiveData ? passiveConnectPass(s) : acceptPass(s);
    if (passed == kOk && s.stackKind == kStackWinsock && (passed = protectDataConnection(s)) != kOk)
      releaseDataConnection(s);
    if (passed != 1) return passed;
    if (s.receiveCount == 0) {
      short failure = 0;
      ReadOutcome read = receiveControlBytes(s, &failure);
      if (read == ReadOutcome::Failed || read == ReadOutcome::Closed) {
        releaseDataConnection(s);
        return kCannotOpenData;
      }
    }
    if (s.receiveCount > 0 && s.receiveBuffer[0] > '2') return kErrorReplyFirst;
    if (wait.expired()) {
      releaseDataConnection(s);
      markCancelled(s);
      s.timedOut = 1;
      return kTimedOut;
    }
    if (s.cancelRequested) {
      endBusyState(s);
      releaseDataConnection(s);
      markCancelled(s);
      return kCancelled;
    }
    wait.pause();
  }
}

short sendDataBlock(Session& s, FTPSETTINGS* settings, WORD count) {
  if (s.stackKind == kStackDos) {
    if (!dosDataOpen(s) || !s.dataBuffer || count > s.dataBufferSize) return kCommunicationsError;
    return sendDosBlock(s, settings, count);
  }
  if (s.dataSocket == kNoSocket || !s.dataBuffer || count > s.dataBufferSize) return kCommunicationsError;
  WaitLoop wait(s, settings, FTPNUM_TIMEOUT_SESSION);
  const char* bytes = reinterpret_cast<const char*>(s.dataBuffer) + 2;
  int sent = 0;
  int chunk = count;
  DWORD lastProgress = GetTickCount();
  bool jsbStack = s.stackKind == kStackJsb;
  while (sent < count) {
    tickStep(s);
    StackResult wrote = stackSend(s, s.dataSocket, bytes + sent, std::min(chunk, count - sent), false);
    int went = 0;
    if (!wrote.failed()) {
      went = wrote.value;
    } else if (wrote.error == (jsbStack ? JSB_EMSGSIZE : WSAEMSGSIZE) && chunk > 512) {
      chunk = std::max(512, chunk / 2);
      continue;
    } else if (wrote.error == (jsbStack ? JSB_ECONNRESET : WSAECONNRESET)) {
      return kCommunicationsError;
    } else if (!(wouldBlock(s, wrote.error) || wrote.error == (jsbStack ? JSB_EINPROGRESS : WSAEINPROGRESS) ||
                 wrote.error == (jsbStack ? JSB_ENOBUFS : WSAENOBUFS))) {
      return foldError(s, wrote.error);
    }
    if (went > 0) {
      sent += went;
      lastProgress = GetTickCount();
      continue;
    }
    if (s.stackVendor != 13 && !jsbStack) {
      StackResult ready = stackPoll(s, s.dataSocket, true, false, false);
      if (!ready.failed() && (ready.value & 1)) return kCommunicationsError;
    }
    if (!jsbStack && LONG(GetTickCount() - lastProgress) >= LONG(kStallCheck)) {
      if (s.receiveCount == 0) {
        short failure = 0;
        receiveControlBytes(s, &failure);
      }
      if (s.receiveCount > 0 && s.receiveBuffer[0] > '2') return kErrorReplyDuringSend;
    }
    if (s.cancelRequested) {
      endBusyState(s);
      markCancelled(s);
      wait.pumpOnce();
      return kCancelled;
    }
    if (wait.expired()) {
      s.timedOut = 1;
      return kTimedOut;
    }
    wait.pause();
  }
  return kOk;
}

short waitDataSent(Session& s, FTPSETTINGS* settings) {
  return s.stackKind == kStackDos ? waitDosSent(s, settings) : kOk;
}

bool dataConnectionOpen(const Session& s) {
  return s.stackKind == kStackDos ? dosDataOpen(s) : s.dataSocket != kNoSocket;
}

short closeDataConnection(Session& s, FTPSETTINGS* settings, WORD mode) {
  if (!s.dataSetUp) {
    if (dataConnectionOpen(s)) closeDataSocket(s, true);
    return kOk;
  }
  bool draining = drainWanted(s, mode);
  if (mode & kCloseAbort) s.dataAccepted = 1;
  endBusyState(s);
  short result = kOk;
  if (!draining) closeDataSocket(s, (mode & kCloseHard) != 0);
  s.escalationTime = GetTickCount() + kDrainGrace;
  if (draining && !(mode & (kCloseAtOnce | kCloseHard)) && settings && dataConnectionOpen(s))
    result = drain(s, settings);
  if (dataConnectionOpen(s)) closeDataSocket(s, s.disconnectRequested != 0);
  if (s.disconnectRequested) {
    s.disconnectRequested = 0;
    s.dataSocket = kNoSocket;
    s.state = kStateNotConnected;
    s.dataSetUp = 0;
    closeConnections(s, nullptr, true);
    if (settings) settings->connected = settings->loggedIn = 0;
    sendNotifyFlag(s, FTPN_DROPPED, 1);
    result = kCancelled;
  }
  s.dataSetUp = 0;
  s.listenerCreated = 0;
  s.passiveData = 0;
  return result;
}

void releaseDataConnection(Session& s) {
  closeDataConnection(s, nullptr, kCloseHard);
  closeDataSocket(s, true);
  s.dataSetUp = 0;
  s.passiveData = 0;
  releaseTransferBuffer(s);
}

void releaseTransferBuffer(Session& s) {
  if (!s.dataBufferHandle) return;
  GlobalUnlock(s.dataBufferHandle);
  GlobalFree(s.dataBufferHandle);
  s.dataBufferHandle = 0;
  s.dataBuffer = nullptr;
  s.dataBufferSize = 0;
}

}  // namespace ftpcore
