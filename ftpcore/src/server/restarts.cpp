// REST STREAM: a RETR or STOR that starts at a byte offset. The offset is
// checked against the file when the transfer starts; the file is then
// read up to it one buffer per turn, so that a large offset holds up no
// other session.
#include <cstdio>
#include <platform/kernel.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include <ftpcore_strings.h>

#include "server/engine.h"

namespace ftpcore::server {

namespace {

// Digits of the largest 64-bit offset; more can only be noise.
constexpr size_t kLongestOffset = 20;
constexpr uint64_t kLargestOffset = UINT64_MAX;

// Digits only, and no more than 64 bits hold.
bool parseOffset(const std::string& text, uint64_t* value) {
  if (text.empty() || text.size() > kLongestOffset) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    uint64_t digit = uint64_t(c - '0');
    if (result > (kLargestOffset - digit) / 10) return false;
    result = result * 10 + digit;
  }
  *value = result;
  return true;
}

}  // namespace

void commandRest(ServerSession& s, const std::string& arg) {
  uint64_t offset = 0;
  if (!parseOffset(arg, &offset)) {
    s.restartAt = 0;
    return reply(s, kReplyBadRestart, arg.substr(0, 24).c_str());
  }
  s.restartAt = offset;
  reply(s, kReplyRestarting, std::to_string(offset).c_str());
}

bool takeRestart(ServerSession& s, const std::string& path, DWORD size, uint64_t offset) {
  s.restartSkip = 0;
  if (offset <= size) {
    s.restartSkip = DWORD(offset);
    return true;
  }
  closeFileAndMatch(s);
  reply(s, kReplyRestartBeyond, std::to_string(offset).c_str(), shown(s, path).c_str(), std::to_string(size).c_str());
  return false;
}

void skipToRestart(ServerSession& s, DWORD now) {
  WORD want = WORD(std::min<DWORD>({s.bufferSize, 0xFFFF, s.restartSkip}));
  int got = QFILEREAD(s.file, s.buffer, want);
  if (got <= 0) {
    // The file became shorter than the restart point since it was checked.
    if (got < 0) logError(s, short(0x2000 + QFILEERRORVAL()));
    closeFileAndMatch(s);
    closeData(s);
    return reply(s, kReplyTransferAborted);
  }
  s.restartSkip -= DWORD(got);
  s.stallDeadline = now + s.sessionTimeout;
}

}  // namespace ftpcore::server
