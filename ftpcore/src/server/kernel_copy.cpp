// RETR by kernel copy (see kernel_copy.h).
#include "server/kernel_copy.h"

#include <cstdio>
#include <platform/kernel.h>

#include <ftpcore_strings.h>

#include "server/engine.h"
#include "transport/stack_calls.h"

namespace ftpcore::server {

namespace {

// Offered per turn. The socket takes what fits in its send buffer, so this
// only caps one call; the session's time slice still bounds the turns.
constexpr int kKernelCopyBlock = 1 << 20;

Session& stackOf(ServerSession& s) { return *s.server->stack; }

void abortTransfer(ServerSession& s, short logged) {
  logError(s, logged);
  closeFileAndMatch(s);
  closeData(s);
  reply(s, kReplyTransferAborted);
}

}  // namespace

bool kernelCopyAllowed(const ServerSession& s) {
  if (s.pending != Pending::retr || s.type == 'A' || s.bufferSent != s.bufferFill) return false;
  // A restart passes its skipped part through the buffered path first.
  if (s.restartSkip) return false;
  // Protected data must pass through the TLS layer, which a kernel copy
  // would go around.
  if (s.protectData) return false;
  if (!stackCanSendFromFile(*s.server->stack)) return false;
  return s.file && QFILEGETDOSHANDLE(s.file) != 0;
}

bool runKernelCopy(ServerSession& s, DWORD now) {
  Session& stack = stackOf(s);
  StackResult sent = stackSendFromFile(stack, s.dataSocket, QFILEGETDOSHANDLE(s.file), kKernelCopyBlock);
  if (!sent.failed() && sent.value > 0) {
    s.transferred += DWORD(sent.value);
    s.stallDeadline = now + s.sessionTimeout;
    return true;
  }
  if (!sent.failed()) {
    s.state = DataState::transferDone;
    return true;
  }
  if (wouldBlock(stack, sent.error) || sent.error == WSAENOBUFS) return false;
  abortTransfer(s, foldError(stack, sent.error));
  return true;
}

}  // namespace ftpcore::server
