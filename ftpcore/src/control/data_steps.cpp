// The data connection's steps that talk over the control channel: PASV
// and the connect to the server, or the listener announced with PORT, the ABOR that cuts a transfer short, and
// the block receive that aborts a cancelled or stalled transfer.
#include "control/data_steps.h"

#include <platform/kernel.h>
#include <uikit.h>

#include <cstdio>
#include <cstring>

#include "control/control_channel.h"
#include "control/data_steps6.h"
#include "control/reply_code.h"
#include "servertypes/server_table.h"
#include "session/bracket.h"
#include "session/result_codes.h"
#include "session/server_features.h"
#include "session/wait_loop.h"
#include "settings/setting_access.h"
#include "transport/control_connection.h"
#include "transport/data_connection.h"
#include "transport/dos_connection.h"
#include "transport/extended_passive_reply.h"
#include "transport/passive_connection.h"
#include "transport/passive_reply.h"
#include "transport/stack_calls.h"

namespace ftpcore {

namespace {

constexpr int kAbortLineCapacity = 80;
constexpr WORD kAbortTimeoutSeconds = 10;

// A receive ended by a cancel or a timeout aborts the transfer. The abort
// reads one of the two replies that follow (the transfer's own, then
// ABOR's); the other is for the caller's final reply read, or else for
// the flush before the next command.
short abortReceive(Session& s, FTPSETTINGS* settings, short ending) {
  short aborted = abortTransfer(s, settings, s.notify);
  if (aborted != kOk) return aborted;
  markCancelled(s);
  return ending;
}

}  // namespace

namespace {

// PASV and the connect to the address it names, checked. kOk when the
// data connection is under way; kFallBackToPort when the server refused
// PASV or answered it with nothing usable; otherwise the control
// connection's error.
constexpr short kFallBackToPort = -1;

void controlPeer(const Session& s, BYTE peer[4]) {
  const SOCKADDR_IN& control = s.stackKind == kStackJsb ? s.jsbControlAddress : s.controlAddress;
  std::memcpy(peer, &control.sin_addr, 4);
}

short tryPassive(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  short result = exchangeCommand(s, settings, "PASV\r", nullptr, 0, notify, 0);
  if (result != kOk) return result;
  if (s.replyLine[0] == '5') {
    s.passiveRefused = 1;
    return kFallBackToPort;
  }
  BYTE peer[4];
  controlPeer(s, peer);
  PassiveTarget target{};
  if (!readPassiveReply(s.replyLine, peer, &target)) return kFallBackToPort;
  return startPassiveConnection(s, target);
}

// EPSV on an IPv4 control connection where FEAT listed it and the session
// allows it (an IPv6 one takes EPSV whatever FEAT said, PASV having no
// form for its address).
bool wantsExtendedPassive(const Session& s) {
  return !s.extendedPassiveOff && !s.extendedPassiveRefused && serverOffers(s, kFeatureEpsv);
}

// EPSV names a port only; the data connection goes to the control
// connection's peer. A refusal or an unusable reply falls back to PASV.
short tryOfferedExtendedPassive(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  short result = exchangeCommand(s, settings, "EPSV\r", nullptr, 0, notify, 0);
  if (result != kOk) return result;
  if (s.replyLine[0] == '5') {
    s.extendedPassiveRefused = 1;
    return kFallBackToPort;
  }
  PassiveTarget target{};
  if (!readExtendedPassiveReply(s.replyLine, &target.port)) return kFallBackToPort;
  controlPeer(s, target.host);
  return startPassiveConnection(s, target);
}

short announcePort(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  if (short opened = openDataListener(s, 0)) return opened;
  char command[64];
  std::snprintf(command, sizeof command, "PORT %u,%u,%u,%u,%u,%u\r", s.localAddress[0], s.localAddress[1],
                s.localAddress[2], s.localAddress[3], s.dataPort >> 8, s.dataPort & 0xFF);
  short result = exchangeCommand(s, settings, command, nullptr, 0, notify, 0);
  if (result == kOk && !isCompletion(s.replyLine)) result = kCannotConnect;
  if (result != kOk) closeDataConnection(s, settings, kCloseAtOnce);
  return result;
}

}  // namespace

short sendPortCommand(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  // PASV and PORT have no room for an IPv6 address.
  if (s.controlV6) {
    bool extendedPassive = settings && !settingBool(*settings, FTPB_ACTIVE_MODE) && !s.passiveRefused;
    if (extendedPassive) {
      short tried = tryExtendedPassive(s, settings, notify);
      if (tried != kFallBackToExtendedPort) return tried;
    }
    return announceExtendedPort(s, settings, notify);
  }
  // The DOS-resident stack's requests have no outgoing data connection yet.
  bool passive = settings && isSocketStack(s) && !settingBool(*settings, FTPB_ACTIVE_MODE) && !s.passiveRefused;
  if (passive && wantsExtendedPassive(s)) {
    short tried = tryOfferedExtendedPassive(s, settings, notify);
    if (tried != kFallBackToPort) return tried;
  }
  if (passive) {
    short tried = tryPassive(s, settings, notify);
    if (tried != kFallBackToPort) return tried;
  }
  return announcePort(s, settings, notify);
}

short abortTransfer(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  if (notify) s.notify = notify;
  // The remaining time means nothing once the transfer is being cut short.
  if (s.statusWindow) STATUSWINDOWSET(s.statusWindow, STATUS_FIELD_ESTIMATE, nullptr);
  if (!(s.serverTraits & kTraitAbortWorks)) {
    closeDataConnection(s, settings, kCloseAbort);
    return kOk;
  }
  bool urgent = (s.serverTraits & kTraitUrgentAbort) && !s.dataCancel;
  if (urgent && s.listingStyle == kStyleUnix && s.receiveCount == 0) {
    short failure = 0;
    if (receiveControlBytes(s, &failure) == ReadOutcome::Data) urgent = false;
  }
  if (urgent && s.stackKind == kStackDos) {
    signalDosUrgent(s);
  } else if (urgent && s.controlSocket != kNoSocket) {
    static const char kInterrupt[] = {char(0xFF), char(0xF4)};
    static const char kDataMark[] = {char(0xFF), char(0xF2)};
    stackSend(s, s.controlSocket, kInterrupt, 2, false);
    if (stackSend(s, s.controlSocket, kDataMark, 2, true).failed()) stackSend(s, s.controlSocket, kDataMark, 2, false);
  }
  short sent = sendCommand(s, settings, "ABOR\r", 5, nullptr);
  if (sent != kOk) return sent;
  bool accepted = s.dataAccepted;
  closeDataConnection(s, settings, kCloseAbort);
  if (serverRow(s.serverType).answersAbortLater()) {
    s.flushPending = 1;
    s.cancelTime = GetTickCount();
    return kOk;
  }
  WORD saved = settings ? settingNumber(*settings, FTPNUM_TIMEOUT_SESSION) : 0;
  bool lowered = settings && accepted && (saved == 0 || saved > kAbortTimeoutSeconds);
  if (lowered) setSettingNumber(*settings, FTPNUM_TIMEOUT_SESSION, kAbortTimeoutSeconds);
  char line[kAbortLineCapacity];
  short result = readReply(s, settings, line, sizeof line, nullptr);
  if (lowered) setSettingNumber(*settings, FTPNUM_TIMEOUT_SESSION, saved);
  return result;
}

short receiveDataBlock(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  if (notify) s.notify = notify;
  if (!dataConnectionOpen(s) || !s.dataBuffer) return kCommunicationsError;
  WaitLoop wait(s, settings, FTPNUM_TIMEOUT_SESSION);
  for (;;) {
    tickStep(s);
    // The cancel is looked at before reading: on a fast link every read
    // brings data, and a cancel seen only when the data pauses would never
    // be seen before the end of the file.
    if (s.cancelRequested == 2) {
      s.cancelRequested = 0;
      return kDataEnded;
    }
    if (s.cancelRequested) {
      endBusyState(s);
      return abortReceive(s, settings, kCancelled);
    }
    if (s.stackKind == kStackDos) {
      short failure = 0;
      DataPass pass = receiveDosData(s, &failure);
      if (pass == DataPass::Data) return kOk;
      if (pass == DataPass::Ended) return kDataEnded;
      if (pass == DataPass::Failed) return failure;
      if (wait.expired()) {
        s.timedOut = 1;
        return abortReceive(s, settings, kTimedOut);
      }
      wait.pause();
      continue;
    }
    StackResult got = stackReceive(s, s.dataSocket, reinterpret_cast<char*>(s.dataBuffer) + 2, s.dataBufferSize);
    if (!got.failed() && got.value > 0) {
      setDataBlockCount(s, WORD(got.value));
      return kOk;
    }
    if (!got.failed()) return kDataEnded;
    if (!wouldBlock(s, got.error)) return foldError(s, got.error);
    if (wait.expired()) {
      s.timedOut = 1;
      return abortReceive(s, settings, kTimedOut);
    }
    wait.pause();
  }
}

}  // namespace ftpcore
