// The state of a stream's compression layer. The codecs take the layer
// below as `Source` (int read()) or `Sink` (int write(int)), so types 1 and
// 4 can share the space coding.
#pragma once

#include <platform/types.h>

namespace filekit::compression {

constexpr WORD kTypeSpaces = 1;
constexpr WORD kTypeRuns = 2;
constexpr WORD kTypeRankedSpaces = 4;
constexpr WORD kTypeRanked = 8;

constexpr BYTE kStatusEnded = 0x01;
constexpr BYTE kStatusError = 0x02;

constexpr int kEnd = -1;
constexpr int kError = -2;
constexpr int kCorrupt = -3;  // the codecs' word for data no coder makes
constexpr int kLineEndToken = 511;

// Type 1 both ways: on reading, a space run counted and a byte held back
// behind it; on writing, an escape waiting for its byte.
struct SpaceState {
  short held;
  BYTE hasHeld;
  short queued;  // second byte of an escape, or -1
  BYTE escape;
};

// Type 2: on reading the byte after a run and up to two bytes to deliver;
// on writing the stage of a '~' sequence.
struct RunState {
  short held;
  BYTE hasHeld;
  BYTE queueLength;
  BYTE queue[2];
  BYTE stage;  // 0 plain, 1 count expected, 2 byte expected
  BYTE count;
};

// Types 4 and 8: the rank table (symbol in the high byte, use count in the
// low byte), each symbol's rank, and the bits not yet a whole byte or code.
struct RankState {
  WORD codes[256];
  BYTE ranks[256];
  DWORD bits;
  BYTE bitCount;
  BYTE flushed;  // reading: the end code is in `bits`
};

struct CompressionState {
  WORD type;
  BYTE status;
  BYTE wrote;  // bytes came from the caller: a cut stream is reported at close
  DWORD written;
  SpaceState spaces;
  RunState runs;
  RankState ranks;
};

inline bool knownType(WORD type) {
  return type == kTypeSpaces || type == kTypeRuns || type == kTypeRankedSpaces || type == kTypeRanked;
}

inline void initCompressionState(CompressionState& s, WORD type) {
  s = CompressionState{};
  s.type = type;
  s.spaces.queued = -1;
  for (int i = 0; i < 256; ++i) {
    s.ranks.codes[i] = WORD(i * 256);
    s.ranks.ranks[i] = BYTE(i);
  }
}

}  // namespace filekit::compression
