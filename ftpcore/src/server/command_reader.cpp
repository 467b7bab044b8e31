// The control connection: command lines in (with the Telnet negotiation
// answered and other Telnet bytes dropped) and replies out.
#include <cstdio>
#include <cstring>

#include <ftpcore_strings.h>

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

// Moves received bytes into the line under way until one ends. A line ends
// at CR or LF; CR LF is one end, also when the LF comes in a later receive.
// A line longer than the limit is skipped up to its end and reported once.
ReadResult takeLine(ServerSession& s) {
  ReadResult result = ReadResult::none;
  int i = 0;
  while (i < s.receiveCount && result == ReadResult::none) {
    char c = s.receive[i++];
    bool pairedLineFeed = c == '\n' && s.afterCarriageReturn;
    s.afterCarriageReturn = c == '\r';
    if (pairedLineFeed) continue;
    if (c == '\r' || c == '\n') {
      result = s.lineTooLong ? ReadResult::tooLong : ReadResult::line;
      s.lineTooLong = false;
    } else if (s.lineTooLong) {
      continue;
    } else if (s.line.size() >= kLineLimit) {
      s.lineTooLong = true;
      s.line.clear();
    } else {
      s.line += c;
    }
  }
  std::memmove(s.receive, s.receive + i, size_t(s.receiveCount - i));
  s.receiveCount -= i;
  return result;
}

}  // namespace

void refuseLongLine(ServerSession& s, bool duringTransfer) {
  if (duringTransfer) return queueLine(s, kMaskNormal, formatText(kReplyLineTooLong));
  reply(s, kReplyLineTooLong);
}

// One receive at most per call: a client that streams an endless line is
// then served piece by piece within the session's time slice.
ReadResult readCommandLine(ServerSession& s) {
  if (s.lineHeld) {
    s.lineHeld = false;
    return ReadResult::line;
  }
  ReadResult taken = takeLine(s);
  if (taken != ReadResult::none) return taken;
  StackResult got = stackReceive(*s.server->stack, s.controlSocket, s.receive, kReceiveSize);
  if (got.failed()) return wouldBlock(*s.server->stack, got.error) ? ReadResult::none : ReadResult::failed;
  if (got.value == 0) return ReadResult::gone;
  int keep = 0;
  // An incomplete Telnet sequence at the end is simply dropped: clients
  // send them whole, and holding them would let one stall the line.
  s.receiveCount = filterTelnet(s, got.value, &keep);
  taken = takeLine(s);
  return taken == ReadResult::none ? ReadResult::partial : taken;
}

SendResult sendOutput(ServerSession& s) {
  if (s.output.empty()) return SendResult::done;
  StackResult sent = stackSend(*s.server->stack, s.controlSocket, s.output.data(), int(s.output.size()), false);
  if (sent.failed()) return wouldBlock(*s.server->stack, sent.error) ? SendResult::blocked : SendResult::failed;
  s.output.erase(0, size_t(sent.value));
  if (!s.output.empty()) return SendResult::partial;
  // The 234 reply has gone in clear; what follows is TLS.
  if (s.tlsStartPending) startControlTls(s);
  return SendResult::done;
}

}  // namespace ftpcore::server
