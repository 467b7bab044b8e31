// Type 2: runs of three or more equal bytes as '~', count + 32, byte. A '~'
// always travels as a run, so one tilde is '~' '!' '~' and a pair one run of
// two rather than two runs of one.
#pragma once

#include "compression/compression_state.h"

namespace filekit::compression {

constexpr int kRunMark = '~';
constexpr int kRunBias = 32;
constexpr int kRunMax = 223;
constexpr int kRunMin = 3;

// A line end has no code of its own here; it travels as the byte 0xFF, as
// it reaches a caller without a layer above.
inline int runByte(int c) { return c == kLineEndToken ? 0xFF : c; }

inline int popRun(RunState& s) {
  int c = s.queue[0];
  s.queue[0] = s.queue[1];
  --s.queueLength;
  return c;
}

template <typename Source>
int readRuns(RunState& s, Source& source) {
  if (s.queueLength) return popRun(s);
  int c = s.hasHeld ? s.held : source.read();
  s.hasHeld = 0;
  if (c < 0) return c;
  c = runByte(c);
  int n = 1;
  while (n < kRunMax) {
    int next = source.read();
    if (next >= 0) next = runByte(next);
    if (next != c) {
      s.held = short(next);
      s.hasHeld = 1;
      break;
    }
    ++n;
  }
  if (n >= kRunMin || c == kRunMark) {
    s.queue[0] = BYTE(n + kRunBias);
    s.queue[1] = BYTE(c);
    s.queueLength = 2;
    return kRunMark;
  }
  if (n == 2) {
    s.queue[0] = BYTE(c);
    s.queueLength = 1;
  }
  return c;
}

template <typename Sink>
int writeRuns(RunState& s, Sink& sink, int c) {
  switch (s.stage) {
    case 1:
      if (c <= kRunBias) return kCorrupt;
      s.count = BYTE(c - kRunBias);
      s.stage = 2;
      return 0;
    case 2: {
      s.stage = 0;
      int result = 0;
      for (int i = 0; i < s.count && result >= 0; ++i) result = sink.write(c);
      return result;
    }
    default:
      if (c == kRunMark) {
        s.stage = 1;
        return 0;
      }
      return sink.write(c);
  }
}

inline bool runsComplete(const RunState& s) { return s.stage == 0; }

}  // namespace filekit::compression
