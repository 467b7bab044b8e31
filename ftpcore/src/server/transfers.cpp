// RETR, STOR and APPE: files move one buffer per turn.
#include <cstdio>
#include <platform/kernel.h>

#include <cstring>
#include <utility>

#include <ftpcore_strings.h>

#include "server/engine.h"
#include "server/kernel_copy.h"
#include "server/server_sockets.h"

namespace ftpcore::server {

namespace {

constexpr BYTE kRead = 0x01, kWrite = 0x02, kDelete = 0x04;
constexpr int kSmallestRetry = 129;

Session& stackOf(ServerSession& s) { return *s.server->stack; }

bool endsWith(const std::string& name, const char* tail) {
  size_t n = std::strlen(tail);
  if (name.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if ((name[name.size() - n + i] | 0x20) != tail[i]) return false;
  return true;
}

void refuseOpen(ServerSession& s, const std::string& path) {
  short error = QFILEERRORVAL();
  if (error == QFILE_ERR_SHARING) return reply(s, kReplyFileInUse, shown(s, path).c_str());
  if (error == QFILE_ERR_TOO_MANY_FILES || error == QFILE_ERR_NO_HANDLE) return reply(s, kReplyNoFileHandles);
  if (s.filter & 0x10) logError(s, short(0x2000 + error));
  reply(s, kReplyCannotOpenFile, shown(s, path).c_str());
}

std::string nameShown(ServerSession& s, const std::string& path) {
  if (parentOf(path) == s.currentDirectory) return shown(s, path.substr(path.find_last_of('\\') + 1));
  return shown(s, path);
}

bool isDirectory(const std::string& path) {
  WORD attributes = 0;
  return QFILEGETATTRIBUTES(path.c_str(), &attributes) && (attributes & QFILE_ATTR_DIRECTORY);
}

// Empties the file a STOR replaces, once its upload has begun (the first
// data, or an orderly end without any); false when that fails.
bool emptyReplacedFile(ServerSession& s) {
  if (!s.truncatePending) return true;
  s.truncatePending = false;
  return QFILETRUNCATE(s.file) != FALSE;
}

void failWrite(ServerSession& s) {
  logError(s, short(0x2000 + QFILEERRORVAL()));
  closeFileAndMatch(s);
  closeData(s);
  reply(s, kReplyWriteError);
}

}  // namespace

void closeFileAndMatch(ServerSession& s) {
  if (s.file) QFILECLOSE(s.file);
  s.file = 0;
  if (s.match) QFILEDONEMATCH(s.match);
  s.match = 0;
  s.sending = s.receiving = false;
  s.truncatePending = false;
  s.restartSkip = 0;
  s.restartTruncate = false;
  s.fileName.clear();
  s.pending = Pending::none;
}

void commandRetr(ServerSession& s, const std::string& arg) {
  // The restart point goes with this RETR, whether it runs or not.
  uint64_t restart = std::exchange(s.restartAt, 0);
  std::string path = resolvePath(s, arg);
  if (path.empty()) return reply(s, kReplyCannotOpenFile, arg.c_str());
  std::string parent = parentOf(path);
  if (!(rightsOf(s, parent) & kRead)) return reply(s, kReplyNoGetAccess, shown(s, parent).c_str());
  std::string key = qualified(path);
  if (inUse(s, key, false)) return reply(s, kReplyFileInUse, shown(s, path).c_str());
  if (isProtected(s, path) || isDirectory(path)) return reply(s, kReplyCannotOpenFile, shown(s, path).c_str());
  bool share = s.user.values[SERVERU_ENFORCE_FILE_SHARE] && !endsWith(path, ".exe") && !endsWith(path, ".dll");
  QFILEERRORCLEAR();
  QFILEHANDLE file = QFILEOPEN(path.c_str(), share ? QFILE_OPEN_READ | QFILE_SHARE_DENY_WRITE : QFILE_OPEN_READ);
  if (!file) return refuseOpen(s, path);
  s.file = file;
  s.fileName = key;
  s.fileSize = QFILEGETSIZE(file);
  if (!takeRestart(s, path, s.fileSize, restart)) return;
  s.transferred = 0;
  s.sending = true;
  s.pending = Pending::retr;
  s.shownName = nameShown(s, path);
  // A restarted transfer announces the bytes it will send.
  reply(s, DataState::waitData, kMaskNormal, kReplySendingFile, shown(s, path).c_str(),
        LONG(s.fileSize - s.restartSkip));
  openDataConnection(s);
}

namespace {

// The size of the file a restarted STOR writes into (0 when it is not
// there); false with 554 sent when the restart lies past its end.
bool restartSize(ServerSession& s, const std::string& path, bool exists, uint64_t restart, DWORD* size) {
  std::string name;
  FILEMATCHINFO info{};
  *size = exists && entryOf(s, path, &name, &info) ? info.size : 0;
  return takeRestart(s, path, *size, restart);
}

void storeFile(ServerSession& s, const std::string& arg, bool append) {
  // The restart point goes with this STOR, whether it runs or not; it
  // means nothing to APPE, which always writes at the end.
  uint64_t restart = std::exchange(s.restartAt, 0);
  if (append) restart = 0;
  std::string path = resolvePath(s, arg);
  if (path.empty()) return reply(s, kReplyCannotOpenFile, arg.c_str());
  std::string parent = parentOf(path);
  BYTE rights = rightsOf(s, parent);
  bool exists = QFILEEXISTS(path.c_str());
  DWORD size = 0;
  bool restarted = restart > 0;
  // The file's size is told (in a refused restart) only to a user who may write it.
  if (restarted && !(rights & kWrite)) return reply(s, kReplyNoPutAccess, shown(s, parent).c_str());
  if (restarted && !restartSize(s, path, exists, restart, &size)) return;
  DWORD skip = std::exchange(s.restartSkip, 0);
  // Writing from the end of the file is appending; replacing an existing
  // file, or rewriting it from inside, needs the delete right as well.
  bool atEnd = append || (restarted && skip == size);
  if (exists && !atEnd && !(rights & kDelete)) rights = 0;
  if (!(rights & kWrite)) return reply(s, kReplyNoPutAccess, shown(s, parent).c_str());
  std::string key = qualified(path);
  if (inUse(s, key, true)) return reply(s, kReplyFileInUse, shown(s, path).c_str());
  if (isProtected(s, path) || isDirectory(path)) return reply(s, kReplyCannotOpenFile, shown(s, path).c_str());
  QFILEERRORCLEAR();
  QFILEHANDLE file = 0;
  if (atEnd) {
    file = QFILEAPPEND2(path.c_str(), 0, 1, QFILE_OPEN_READ_WRITE);  // appending seeks the end
  } else if (restarted) {
    file = QFILEOPEN(path.c_str(), QFILE_OPEN_READ_WRITE);  // read up to the restart point, then cut
  } else if (exists) {
    file = QFILEOPEN(path.c_str(), QFILE_OPEN_WRITE);
  } else {
    file = QFILECREATE(path.c_str(), 0);
  }
  if (!file) return refuseOpen(s, path);
  s.restartSkip = atEnd ? 0 : skip;
  s.file = file;
  s.fileName = qualified(path);
  s.fileSize = s.allocated;
  s.allocated = 0;
  s.transferred = 0;
  s.receiving = true;
  // From inside the file, the cut at the restart point waits for the
  // reading up to it.
  s.restartTruncate = restarted && !atEnd;
  s.truncatePending = exists && !atEnd && !restarted;
  s.pending = append ? Pending::appe : Pending::stor;
  s.shownName = nameShown(s, path);
  reply(s, DataState::waitData, kMaskNormal, kReplyReceivingFile, shown(s, path).c_str());
  openDataConnection(s);
}

}  // namespace

void commandStor(ServerSession& s, const std::string& arg) { storeFile(s, arg, false); }
void commandAppe(ServerSession& s, const std::string& arg) { storeFile(s, arg, true); }

// Sends what waits in the buffer, refilling it from the file or the
// listing first; false when nothing could move this turn.
bool runSendData(ServerSession& s, DWORD now) {
  if (kernelCopyAllowed(s)) return runKernelCopy(s, now);
  Session& stack = stackOf(s);
  if (s.restartSkip && s.pending == Pending::retr) {
    skipToRestart(s, now);
    return true;
  }
  if (s.bufferSent == s.bufferFill) {
    s.bufferSent = s.bufferFill = 0;
    if (s.pending == Pending::retr) {
      int got = QFILEREAD(s.file, s.buffer, WORD(std::min<DWORD>(s.bufferSize, 0xFFFF)));
      if (got < 0) {
        logError(s, short(0x2000 + QFILEERRORVAL()));
        closeFileAndMatch(s);
        closeData(s);
        reply(s, kReplyTransferAborted);
        return true;
      }
      if (got == 0) {
        s.state = DataState::transferDone;
        return true;
      }
      s.bufferFill = DWORD(got);
    } else if (!fillListing(s)) {
      s.state = DataState::transferDone;
      return true;
    }
  }
  int count = int(s.bufferFill - s.bufferSent);
  for (;;) {
    StackResult sent = stackSend(stack, s.dataSocket, reinterpret_cast<const char*>(s.buffer + s.bufferSent), count,
                                 false);
    if (!sent.failed() && sent.value > 0) {
      s.bufferSent += DWORD(sent.value);
      if (s.pending == Pending::retr) s.transferred += DWORD(sent.value);
      s.stallDeadline = now + s.sessionTimeout;
      return true;
    }
    bool tooLong = sent.failed() && sent.error == WSAEMSGSIZE;
    if ((sent.value == 0 || tooLong) && count >= kSmallestRetry) {
      count /= 2;
      continue;
    }
    if (sent.failed() && (wouldBlock(stack, sent.error) || sent.error == WSAENOBUFS)) return false;
    logError(s, sent.failed() ? foldError(stack, sent.error) : 0);
    closeFileAndMatch(s);
    closeData(s);
    reply(s, kReplyTransferAborted);
    return true;
  }
}

bool runReceiveFile(ServerSession& s, DWORD now) {
  Session& stack = stackOf(s);
  if (s.restartSkip) {
    skipToRestart(s, now);
    if (!s.restartSkip && s.file) s.truncatePending = s.restartTruncate;
    return true;
  }
  int want = int(std::min<DWORD>(s.bufferSize, 0xFFFF));
  StackResult got = stackReceive(stack, s.dataSocket, reinterpret_cast<char*>(s.buffer), want);
  if (got.failed()) {
    if (wouldBlock(stack, got.error)) return false;
    logError(s, foldError(stack, got.error));
    closeFileAndMatch(s);
    closeData(s);
    reply(s, kReplyTransferAborted);
    return true;
  }
  if (got.value == 0) {
    s.state = DataState::transferDone;
    return true;
  }
  s.stallDeadline = now + s.sessionTimeout;
  if (!emptyReplacedFile(s) || QFILEWRITE(s.file, s.buffer, WORD(got.value)) != got.value) {
    failWrite(s);
    return true;
  }
  s.transferred += DWORD(got.value);
  return true;
}

void finishTransfer(ServerSession& s) {
  bool listing = s.pending == Pending::list || s.pending == Pending::nlst || s.pending == Pending::mlsd;
  bool names = s.pending == Pending::nlst;
  bool writing = s.receiving;
  bool closedCleanly = true;
  if (s.file && writing && !emptyReplacedFile(s)) return failWrite(s);
  if (s.file && writing) closedCleanly = QFILECLOSE(s.file) != FALSE, s.file = 0;
  closeFileAndMatch(s);
  closeData(s);
  if (!closedCleanly) return reply(s, kReplyWriteError);
  if (!listing) return reply(s, kReplyTransferComplete);
  if (names) return reply(s, kReplyNameListComplete, LONG(s.listFiles));
  reply(s, kReplyListComplete, LONG(s.listDirs), LONG(s.listFiles), LONG(s.listBytes));
}

}  // namespace ftpcore::server
