// The control connection: command lines in (with the Telnet negotiation
// answered and other Telnet bytes dropped) and replies out.
#include <cstdio>
#include <cstring>

#include "server/engine.h"
#include "server/server_sockets.h"

namespace ftpcore::server {

namespace {

constexpr BYTE kIac = 255, kWill = 251, kWont = 252, kDo = 253, kDont = 254;

void answerTelnet(ServerSession& s, BYTE verb, BYTE option) {
  BYTE answer[3] = {kIac, verb == kWill ? kDont : kWont, option};
  stackSend(*s.server->stack, s.controlSocket, reinterpret_cast<const char*>(answer), 3, false);
}

// Filters the received bytes in place; returns how many remain. A Telnet
// sequence split between two receives waits for its rest.
int filterTelnet(ServerSession& s, int count, int* keep) {
  BYTE* data = reinterpret_cast<BYTE*>(s.receive);
  int out = 0, i = 0;
  *keep = 0;
  for (; i < count; ++i) {
    BYTE b = data[i];
    if (b == kIac) {
      if (i + 1 >= count) break;
      BYTE verb = data[i + 1];
      if (verb >= kWill && verb <= kDont) {
        if (i + 2 >= count) break;
        if (verb == kWill || verb == kDo) answerTelnet(s, verb, data[i + 2]);
        i += 2;
      } else {
        i += 1;
      }
      continue;
    }
    if (b == 0) continue;
    if (out == 0 && s.line.empty() && b >= 0xF0) continue;
    data[out++] = b;
  }
  *keep = count - i;
  std::memmove(data + out, data + i, size_t(*keep));
  return out;
}

}  // namespace

ReadResult readCommandLine(ServerSession& s) {
  // A line may already be waiting in what an earlier receive brought.
  for (;;) {
    for (int i = 0; i < s.receiveCount; ++i) {
      char c = s.receive[i];
      if (c == '\r' || c == '\n') {
        int used = i + 1;
        if (c == '\r' && used < s.receiveCount && s.receive[used] == '\n') ++used;
        std::memmove(s.receive, s.receive + used, size_t(s.receiveCount - used));
        s.receiveCount -= used;
        return ReadResult::line;
      }
      if (s.line.size() >= size_t(kReceiveSize)) {
        std::memmove(s.receive, s.receive + i, size_t(s.receiveCount - i));
        s.receiveCount -= i;
        return ReadResult::line;
      }
      s.line += c;
    }
    s.receiveCount = 0;
    if (s.line.size() >= size_t(kReceiveSize)) return ReadResult::line;
    StackResult got = stackReceive(*s.server->stack, s.controlSocket, s.receive, kReceiveSize);
    if (got.failed()) return wouldBlock(*s.server->stack, got.error) ? ReadResult::none : ReadResult::failed;
    if (got.value == 0) return ReadResult::gone;
    int keep = 0;
    int kept = filterTelnet(s, got.value, &keep);
    // An incomplete Telnet sequence at the end is simply dropped: clients
    // send them whole, and holding them would let one stall the line.
    s.receiveCount = kept;
  }
}

SendResult sendOutput(ServerSession& s) {
  if (s.output.empty()) return SendResult::done;
  StackResult sent = stackSend(*s.server->stack, s.controlSocket, s.output.data(), int(s.output.size()), false);
  if (sent.failed()) return wouldBlock(*s.server->stack, sent.error) ? SendResult::blocked : SendResult::failed;
  s.output.erase(0, size_t(sent.value));
  return s.output.empty() ? SendResult::done : SendResult::partial;
}

}  // namespace ftpcore::server
