// The control and data connections over the DOS-resident stack.
#include "transport/dos_connection.h"

#include <platform/kernel.h>

#include <algorithm>
#include <cstring>

#include <ftpcore_strings.h>

#include "servertypes/server_types.h"
#include "session/bracket.h"
#include "session/result_codes.h"
#include "session/wait_loop.h"
#include "settings/setting_access.h"
#include "transport/data_connection.h"
#include "transport/dos_requests.h"

namespace ftpcore {

namespace {

constexpr WORD kDefaultPort = 21;
// The control block holds 256 bytes after its count word; a read leaves
// two for the reply reader's own bookkeeping.
constexpr int kControlBytes = 256;
constexpr int kControlReadBytes = 254;
constexpr DWORD kForcedCloseWait = 500;
constexpr int kMostDiscardReads = 256;

void freeBlock(HGLOBAL* handle, DosRequestBlock** block) {
  if (*block) releaseRequestBlock(**block);
  freeRequestBlock(handle, block);
}

// Connected: from state 7 for our own stack, from 5 for the others.
WORD establishedState(const Session& s) {
  return s.stackVendor == kDosVendorOwnStack ? DOSNET_STATE_ESTABLISHED : DOSNET_STATE_OPENING;
}

BYTE* controlBytes(Session& s) { return s.controlBlock + DOSNET_COUNT_BYTES; }
BYTE* dataBytes(Session& s) { return s.dataBuffer + DOSNET_COUNT_BYTES; }

}  // namespace

short initialiseDosStack(Session& s) {
  if (!allocateRequestBlock(&s.requestBlockAHandle, &s.requestBlockA)) return kNoMemory;
  if (short prepared = prepareRequestBlock(*s.requestBlockA, false)) return prepared;
  if (!allocateRequestBlock(&s.requestBlockBHandle, &s.requestBlockB)) return kNoMemory;
  if (short prepared = prepareRequestBlock(*s.requestBlockB, true)) return prepared;
  s.stackVendor = recogniseDosStack();
  s.stackReady = 1;
  return kOk;
}

void releaseDosStack(Session& s) {
  freeBlock(&s.requestBlockAHandle, &s.requestBlockA);
  freeBlock(&s.requestBlockBHandle, &s.requestBlockB);
  s.stackReady = 0;
}

short openDosControl(Session& s, FTPSETTINGS* settings, WaitLoop& wait, const char* server, bool dotted) {
  if (!s.stackReady) {
    short ready = initialiseDosStack(s);
    if (ready != kOk) {
      releaseDosStack(s);
      return ready;
    }
  }
  DosRequestBlock& a = *s.requestBlockA;
  if (short reset = resetControlBlock(a, DOSNET_TYPE_CONTROL)) return reset;
  WORD port = settings ? settingNumber(*settings, FTPNUM_PORT_NUMBER) : 0;
  if (short opened = dosOpen(a, server, port ? port : kDefaultPort)) return opened;
  auto fail = [&](short code) {
    dosClose(a, false);
    return code;
  };
  bool lookingUp = !dotted;
  for (;;) {
    tickStep(s);
    WORD state = 0;
    if (short queried = dosStatus(a, &state)) return fail(queried);
    if (state >= establishedState(s)) {
      sendNotify(s, FTPN_STARTED, nullptr);
      return kOk;
    }
    if (state == DOSNET_STATE_CLOSED) return fail(kCannotConnect);
    if (state < DOSNET_STATE_CLOSED) return fail(kCommunicationsError);
    if (lookingUp) {
      lookingUp = false;
      sendNotify(s, FTPN_STARTED, nullptr);
      statusText(s, kStrConnecting);
    }
    if (wait.expired()) return fail(kTimedOut);
    if (s.cancelRequested) {
      markCancelled(s);
      return fail(kCancelled);
    }
    wait.pause();
  }
}

bool dosControlOpen(const Session& s) { return dosBlockOpen(s.requestBlockA); }

WORD dosControlState(Session& s) {
  WORD state = 0;
  if (!s.requestBlockA || dosStatus(*s.requestBlockA, &state) != kOk) return 0;
  return state;
}

short closeDosControl(Session& s, FTPSETTINGS* settings, bool forced) {
  closeDataConnection(s, nullptr, forced ? kCloseHard : kCloseAtOnce);
  if (!dosControlOpen(s)) return kOk;
  s.reply.open = 0;
  // A NetWare server wants to close its end first.
  if (s.serverType == ServerType::NetWareA) {
    WaitLoop wait(s, settings, FTPNUM_TIMEOUT_SESSION);
    if (forced || !settings) wait.endNoLaterThan(GetTickCount() + kForcedCloseWait);
    while (dosControlState(s) > DOSNET_STATE_CLOSED && !wait.expired()) wait.pauseAtMost(kForcedCloseWait);
  }
  return dosClose(*s.requestBlockA, false);
}

ReadOutcome receiveDosControl(Session& s, short* failure) {
  if (!dosControlOpen(s) || dosControlState(s) <= DOSNET_STATE_CLOSED) {
    *failure = kSessionStopped;
    return ReadOutcome::Closed;
  }
  int room = std::min(kControlReadBytes, kReceiveBufferSize - s.receiveCount);
  if (room <= 0) return ReadOutcome::Nothing;
  WORD got = 0;
  if (short read = dosRead(*s.requestBlockA, s.dosControlBlock, WORD(room), &got)) {
    *failure = read;
    return ReadOutcome::Failed;
  }
  if (got == 0) {
    // The read itself may have found the peer's close.
    if (dosControlState(s) > DOSNET_STATE_CLOSED) return ReadOutcome::Nothing;
    *failure = kSessionStopped;
    return ReadOutcome::Closed;
  }
  // NUL bytes (a Telnet CR NUL among them) never reach the line logic.
  const BYTE* bytes = controlBytes(s);
  int kept = s.receiveCount;
  for (int i = 0; i < got; ++i)
    if (bytes[i] != 0) s.receiveBuffer[kept++] = char(bytes[i]);
  s.receiveCount = int16_t(kept);
  return ReadOutcome::Data;
}

ReadOutcome sendDosControl(Session& s, const char* bytes, int length, int* sent, short* failure) {
  *sent = 0;
  if (!dosControlOpen(s)) {
    *failure = kSessionStopped;
    return ReadOutcome::Closed;
  }
  WORD count = WORD(std::min(length, kControlBytes));
  std::memcpy(controlBytes(s), bytes, count);
  WORD taken = 0;
  if (dosWrite(*s.requestBlockA, s.dosControlBlock, count, &taken) != kOk) {
    *failure = kSessionStopped;
    return ReadOutcome::Failed;
  }
  *sent = taken;
  return ReadOutcome::Data;
}

void discardDosControl(Session& s) {
  if (!dosControlOpen(s)) return;
  for (int i = 0; i < kMostDiscardReads; ++i) {
    WORD got = 0;
    if (dosRead(*s.requestBlockA, s.dosControlBlock, kControlReadBytes, &got) != kOk || got == 0) return;
  }
}

void signalDosUrgent(Session& s) {
  if (!dosControlOpen(s)) return;
  DWORD ignored = 0;
  dosControl(*s.requestBlockA, DOSNET_CTL_INTERRUPT, &ignored);
  dosControl(*s.requestBlockA, DOSNET_CTL_URGENT_MARK, &ignored);
}

short openDosListener(Session& s) {
  if (!s.requestBlockB) return FTPERR_DOS_NO_MEMORY_HANDLE;
  DosRequestBlock& b = *s.requestBlockB;
  s.dosDataCount = 0;
  if (dosBlockOpen(&b)) dosClose(b, true);
  auto fail = [&](short code) {
    releaseDataConnection(s);
    return code;
  };
  if (short reset = resetControlBlock(b, DOSNET_TYPE_DATA)) return fail(reset);
  DWORD port = 0, address = 0;
  if (short asked = dosControl(b, DOSNET_CTL_LOCAL_PORT, &port)) return fail(asked);
  if (short asked = dosControl(b, DOSNET_CTL_LOCAL_ADDRESS, &address)) return fail(asked);
  if (address == 0) return fail(kNoLocalAddress);
  s.dataPort = LOWORD(port);
  std::memcpy(s.localAddress, &address, sizeof s.localAddress);
  if (short listening = dosListen(b)) return fail(listening);
  s.listenerCreated = 1;
  s.dataSetUp = 1;
  return kOk;
}

short acceptDosPass(Session& s) {
  WORD state = 0;
  short queried = dosStatus(*s.requestBlockB, &state);
  if (queried == kOk && state > DOSNET_STATE_LISTENING) {
    s.dataAccepted = 1;
    return kOk;
  }
  if (queried == kOk && state > DOSNET_STATE_CLOSED) return kNotYet;
  releaseDataConnection(s);
  return queried != kOk ? queried : kCannotOpenData;
}

bool dosDataOpen(const Session& s) { return dosBlockOpen(s.requestBlockB); }

DataPass receiveDosData(Session& s, short* failure) {
  WORD got = 0;
  short read = dosRead(*s.requestBlockB, s.dosDataBuffer, s.dataBufferSize, &got);
  if (read == kCommunicationsError) return DataPass::Ended;  // no longer open
  if (read != kOk) {
    *failure = read;  // a reset is a failure, never the end of the data
    return DataPass::Failed;
  }
  if (got > 0) {
    setDataBlockCount(s, got);
    return DataPass::Data;
  }
  WORD state = 0;
  if (short queried = dosStatus(*s.requestBlockB, &state)) {
    *failure = queried;
    return DataPass::Failed;
  }
  return state <= DOSNET_STATE_CLOSED ? DataPass::Ended : DataPass::Nothing;
}

short sendDosBlock(Session& s, FTPSETTINGS* settings, WORD count) {
  WaitLoop wait(s, settings, FTPNUM_TIMEOUT_SESSION);
  WORD left = count;
  while (left > 0) {
    tickStep(s);
    WORD taken = 0;
    if (dosWrite(*s.requestBlockB, s.dosDataBuffer, left, &taken) != kOk) {
      closeDataConnection(s, nullptr, kCloseHard);
      return kCommunicationsError;
    }
    if (taken > 0) {
      left = WORD(left - taken);
      std::memmove(dataBytes(s), dataBytes(s) + taken, left);
      continue;
    }
    WORD state = 0;
    if (dosStatus(*s.requestBlockB, &state) != kOk || state < DOSNET_STATE_ESTABLISHED) {
      closeDataConnection(s, nullptr, kCloseHard);
      return kCommunicationsError;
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

short waitDosSent(Session& s, FTPSETTINGS* settings) {
  if (!dosDataOpen(s)) return kOk;
  WaitLoop wait(s, settings, FTPNUM_TIMEOUT_SESSION);
  for (;;) {
    tickStep(s);
    DWORD queued = 0;
    WORD state = 0;
    bool asked = dosControl(*s.requestBlockB, DOSNET_CTL_QUEUED, &queued) == kOk;
    if (asked && LOWORD(queued) == 0) return kOk;
    if (!asked || dosStatus(*s.requestBlockB, &state) != kOk || state < DOSNET_STATE_ESTABLISHED) {
      closeDataConnection(s, nullptr, kCloseHard);
      return kCommunicationsError;
    }
    if (s.cancelRequested) {
      endBusyState(s);
      markCancelled(s);
      return kCancelled;
    }
    if (wait.expired()) {
      s.timedOut = 1;
      return kTimedOut;
    }
    wait.pause();
  }
}

void closeDosData(Session& s, bool reset) {
  if (dosDataOpen(s)) dosClose(*s.requestBlockB, reset);
}

}  // namespace ftpcore
