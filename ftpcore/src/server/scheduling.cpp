// FTPSERVER: one scheduling step of one session, bounded by its time slice.
#include <cstdio>
#include <platform/kernel.h>

#include <algorithm>

#include <ftpcore_strings.h>

#include "server/command_table.h"
#include "server/engine.h"
#include "server/server_sockets.h"
#include "session/result_codes.h"

namespace ftpcore::server {

namespace {

constexpr short kEnded = 0, kIdle = 1, kMore = 2, kMoreSending = 3, kSliceUsed = 4, kSliceUsedTransfer = 5,
                kCarried = 6, kEarly = 7;
constexpr DWORD kRecheck = 10000;
constexpr DWORD kCarryBelow = 5;
constexpr int kShortestCommand = 5;  // "PWD" with CR LF

bool transferring(const ServerSession& s) {
  return s.state == DataState::sendFile || s.state == DataState::receiveFile || s.state == DataState::listing;
}

// During a transfer only the commands whose entry says so (STAT and ABOR)
// are taken at once; other commands wait in the receive buffer until the
// transfer is over.
bool commandDuringTransfer(ServerSession& s) {
  if (!s.output.empty()) return false;
  ReadResult r = readCommandLine(s);
  if (r == ReadResult::tooLong) {
    refuseLongLine(s, true);
    return true;
  }
  if (r != ReadResult::line) return false;
  const ServerCommand* command = findServerCommand(verbOf(s.line));
  WORD flags = command ? command->flags : 0;
  if (flags & kFlagProgressDuringTransfer) {
    if (s.sending) queueLine(s, kMaskNormal, formatText(kReplyBytesSent, LONG(s.transferred)));
    else if (s.receiving) queueLine(s, kMaskNormal, formatText(kReplyBytesReceived, LONG(s.transferred)));
    else queueLine(s, kMaskNormal, formatText(kReplyFilesProcessed, LONG(s.listFiles + s.listDirs)));
  } else if (flags & kFlagRunsDuringTransfer) {
    dispatch(s);
  } else {
    // Kept whole for later: it is the first line once the transfer ends.
    s.lineHeld = true;
    return true;
  }
  s.line.clear();
  return true;
}

enum class Step { progress, idle, ended };

// During a transfer the control connection is looked at once per call:
// a receive for every buffer moved would double the system calls, and a
// STAT or ABOR is still answered within one slice.
Step stepOnce(ServerSession& s, DWORD now, bool firstStep) {
  switch (s.state) {
    case DataState::sendReply: {
      SendResult r = sendOutput(s);
      if (r == SendResult::failed) return Step::ended;
      if (r == SendResult::done) s.state = s.afterReply;
      if (r == SendResult::blocked)
        return int(now - s.stallDeadline) >= 0 && s.stallDeadline ? Step::ended : Step::idle;
      s.stallDeadline = now + s.sessionTimeout;
      return Step::progress;
    }
    case DataState::readCommands: {
      ReadResult r = readCommandLine(s);
      if (r == ReadResult::none) return Step::idle;
      if (r == ReadResult::partial) return Step::progress;
      if (r == ReadResult::tooLong) {
        refuseLongLine(s, false);
        return Step::progress;
      }
      if (r != ReadResult::line) return Step::ended;
      s.stallDeadline = now + s.sessionTimeout;
      dispatch(s);
      s.line.clear();
      return Step::progress;
    }
    case DataState::waitData: return runWaitData(s, now) ? Step::progress : Step::idle;
    case DataState::sendFile:
    case DataState::listing: {
      bool command = firstStep && commandDuringTransfer(s);
      if (!s.output.empty() && sendOutput(s) == SendResult::failed) return Step::ended;
      if (!transferring(s)) return Step::progress;
      return runSendData(s, now) || command ? Step::progress : Step::idle;
    }
    case DataState::receiveFile: {
      bool command = firstStep && commandDuringTransfer(s);
      if (!s.output.empty() && sendOutput(s) == SendResult::failed) return Step::ended;
      if (!transferring(s)) return Step::progress;
      return runReceiveFile(s, now) || command ? Step::progress : Step::idle;
    }
    case DataState::transferDone: finishTransfer(s); return Step::progress;
    case DataState::resolving: return runResolving(s, now) ? Step::progress : Step::idle;
    case DataState::pause: return runPause(s, now) ? Step::progress : Step::idle;
    case DataState::close: return Step::ended;
  }
  return Step::idle;
}

// The inactivity limits; an expired one queues its reply and closes.
void checkLimits(ServerSession& s, DWORD now) {
  if (s.state == DataState::close || (s.state == DataState::sendReply && s.afterReply == DataState::close)) return;
  DWORD idle = now - s.lastCommand;
  bool busy = transferring(s) || s.state == DataState::waitData;
  if (transferring(s) && s.stallDeadline && int(now - s.stallDeadline) >= 0) {
    closeFileAndMatch(s);
    closeData(s);
    return reply(s, DataState::close, kMaskNormal, kReplyTimeout, LONG(s.sessionTimeout / 1000));
  }
  if (busy) return;
  if (s.loggedIn && s.maxIdle && idle >= s.maxIdle)
    return reply(s, DataState::close, kMaskNormal, kReplyIdleLoggedOut, LONG(s.maxIdle / 60000));
  if (!s.loggedIn && s.maxLoggingIn && now - s.loggingInSince >= s.maxLoggingIn)
    return reply(s, DataState::close, kMaskNormal, kReplyIdleDisconnected);
  if (s.loggedIn && s.maxLogin && now - s.loginTime >= s.maxLogin)
    return reply(s, DataState::close, kMaskNormal, kReplyLoginTimeExceeded, LONG(s.maxLogin / 60000));
}

// A plain call for a session that waits for its next command, in
// event-driven mode: when too few bytes wait to make a command, the call
// is over at once. The re-check deadline makes it read anyway now and then,
// so that a client that vanished without a close is noticed.
bool nothingToRead(ServerSession& s, WORD eventKind, DWORD now) {
  if (!s.server->eventDriven || eventKind != FTPSRV_SCHEDULE || !s.endedIdle) return false;
  if (s.state != DataState::readCommands || s.receiveCount > 0 || s.lineHeld) return false;
  if (s.recheckPending && int(now - s.recheckDeadline) >= 0) {
    s.recheckPending = false;
    return false;
  }
  StackResult waiting = readableBytes(*s.server->stack, s.controlSocket);
  return !waiting.failed() && waiting.value < kShortestCommand;
}

}  // namespace

}  // namespace ftpcore::server

using namespace ftpcore;
using namespace ftpcore::server;

FTPCORE_API short FTPSERVER(FTPSERVERHANDLE handle, FTPSERVERSESSION session, WORD eventKind, WORD* lookupHandle,
                            WORD* dataSocket, DWORD eventDetail, FTPNOTIFY* sink) {
  ServerRecord* server = findServer(handle);
  ServerSession* s = findServerSession(session);
  if (!server || !s || s->server != server) return kEnded;
  setCurrentSink(sink);
  if (eventKind == FTPSRV_LOOKUP_DONE) {
    lookupFinished(*s, eventDetail);
    if (lookupHandle) *lookupHandle = 0;
  }
  DWORD start = GetTickCount();
  bool peerClosed = eventKind == FTPSRV_CONTROL_EVENT && (LOWORD(eventDetail) & FD_CLOSE);
  if (s->stopRequested) {
    FTPSERVERSTOPSESSION(handle, session, FTPSRV_STOP_OPERATOR, sink);
    return kEnded;
  }
  // A closed control connection may still hold commands (a QUIT sent
  // right before closing): those are read first, then the session ends.
  if (peerClosed && s->state != DataState::readCommands && s->state != DataState::sendReply) {
    FTPSERVERSTOPSESSION(handle, session, FTPSRV_STOP_CLIENT_GONE, sink);
    return kEnded;
  }
  // The host matches lookup completions and data events by these, so they
  // are reported on every return that keeps the session, the early ones too.
  auto reportHandles = [&] {
    if (lookupHandle) *lookupHandle = WORD(s->lookup);
    if (dataSocket)
      *dataSocket = WORD(s->dataSocket >= 0 ? s->dataSocket : s->listenSocket >= 0 ? s->listenSocket : 0xFFFF);
  };
  if (server->roundDeadline && int(start - server->roundDeadline) > 0) {
    reportHandles();
    return kEarly;
  }
  if (nothingToRead(*s, eventKind, start)) {
    checkLimits(*s, start);
    if (s->state == DataState::readCommands) {
      reportHandles();
      return kIdle;
    }
  }
  DWORD slice = s->carried ? s->carried : s->slice;
  s->carried = 0;
  DWORD end = start + slice;
  if (server->roundDeadline && int(server->roundDeadline - end) < 0) end = server->roundDeadline;
  Step last = Step::progress;
  int steps = 0;
  while (int(GetTickCount() - end) < 0) {
    last = stepOnce(*s, GetTickCount(), steps == 0);
    ++steps;
    if (last != Step::progress) break;
    // Commands are answered one at a time: after a reply has gone, the
    // session gives way so that other sessions are served too.
    if (s->state == DataState::readCommands && steps > 64) break;
  }
  DWORD now = GetTickCount();
  if (last != Step::ended) checkLimits(*s, now);
  s->cpuMilliseconds += now - start;
  reportHandles();
  if (last == Step::ended) {
    bool gone = s->state != DataState::close;
    FTPSERVERSTOPSESSION(handle, session, gone ? FTPSRV_STOP_CLIENT_GONE : FTPSRV_STOP_SILENT, sink);
    return kEnded;
  }
  if (peerClosed && last == Step::idle) {
    FTPSERVERSTOPSESSION(handle, session, FTPSRV_STOP_CLIENT_GONE, sink);
    return kEnded;
  }
  bool sendingFile = s->state == DataState::sendFile || (s->state == DataState::receiveFile && s->fileSize);
  if (last == Step::idle && s->state != DataState::close) {
    s->endedIdle = true;
    if (server->eventDriven && s->global.values[SERVERG_CHECK_4_STOPPED_SESSION] && !s->recheckPending) {
      s->recheckPending = true;
      s->recheckDeadline = now + kRecheck;
    }
    return kIdle;
  }
  s->endedIdle = false;
  s->recheckPending = false;
  if (int(now - end) >= 0) {
    DWORD cap = s->slice * (s->boost == s->slice ? 3 : 2);
    if (int(now - end) < int(kCarryBelow)) {
      s->carried = std::min(cap, slice + (end - now));
      return kCarried;
    }
    return sendingFile ? kSliceUsedTransfer : kSliceUsed;
  }
  return sendingFile ? kMoreSending : kMore;
}
