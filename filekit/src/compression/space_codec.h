// Type 1: runs of spaces in one byte, line ends as 0xFF, high bytes escaped
// behind 0xFE.
#pragma once

#include "compression/compression_state.h"

namespace filekit::compression {

constexpr int kSpaceRunMax = 125;
constexpr int kSpaceRunBase = 0x80;
constexpr int kEscape = 0xFE;
constexpr int kLineEndByte = 0xFF;

inline int encodeSpaceFree(SpaceState& s, int c) {
  if (c < 0) return c;
  if (c == kLineEndToken) return kLineEndByte;
  if (c >= 0x80) {
    s.queued = short(c - 0x80);
    return kEscape;
  }
  return c;
}

template <typename Source>
int readSpaces(SpaceState& s, Source& source) {
  if (s.queued >= 0) {
    int c = s.queued;
    s.queued = -1;
    return c;
  }
  int c = s.hasHeld ? s.held : source.read();
  s.hasHeld = 0;
  if (c != ' ') return encodeSpaceFree(s, c);
  int n = 1;
  while (n < kSpaceRunMax) {
    int next = source.read();
    if (next != ' ') {
      s.held = short(next);
      s.hasHeld = 1;
      break;
    }
    ++n;
  }
  return n == 1 ? ' ' : kSpaceRunBase + n;
}

// kCorrupt for a byte that cannot follow an escape.
template <typename Sink>
int writeSpaces(SpaceState& s, Sink& sink, int c) {
  if (s.escape) {
    s.escape = 0;
    return c >= 0x80 ? kCorrupt : sink.write(c + 0x80);
  }
  if (c == kEscape) {
    s.escape = 1;
    return 0;
  }
  if (c == kLineEndByte) return sink.write(kLineEndToken);
  if (c < kSpaceRunBase) return sink.write(c);
  int result = 0;
  for (int i = 0; i < c - kSpaceRunBase && result >= 0; ++i) result = sink.write(' ');
  return result;
}

// Whether the data ended where a code may end.
inline bool spacesComplete(const SpaceState& s) { return !s.escape; }

}  // namespace filekit::compression
