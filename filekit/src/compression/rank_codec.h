// Types 4 and 8: each byte as the code of its current rank, most
// significant bit first, the end code last and zero bits to fill its byte.
#pragma once

#include "compression/rank_code.h"

namespace filekit::compression {

inline void appendCode(RankState& s, Code code) {
  s.bits = (s.bits << code.bits) | code.value;
  s.bitCount = BYTE(s.bitCount + code.bits);
}

inline int takeByte(RankState& s) {
  s.bitCount = BYTE(s.bitCount - 8);
  return int((s.bits >> s.bitCount) & 0xFF);
}

// `next` yields the bytes to code (the layer below, or type 1 over it).
template <typename Next>
int readRanked(RankState& s, Next next) {
  while (s.bitCount < 8 && !s.flushed) {
    int c = next();
    if (c < kEnd) return c;
    if (c == kEnd) {
      appendCode(s, codeOfRank(kEndRank));
      s.flushed = 1;
      break;
    }
    const int rank = s.ranks[c & 0xFF];
    appendCode(s, codeOfRank(WORD(rank)));
    useRank(s, rank);
  }
  if (s.bitCount >= 8) return takeByte(s);
  if (s.bitCount == 0) return kEnd;
  s.bits <<= 8 - s.bitCount;
  s.bitCount = 8;
  return takeByte(s);
}

// `put` takes each decoded byte. Returns kEnd once the end code is seen.
template <typename Put>
int writeRanked(RankState& s, int c, Put put) {
  s.bits = (s.bits << 8) | BYTE(c);
  s.bitCount = BYTE(s.bitCount + 8);
  for (BYTE length = kShortestCode; length <= s.bitCount && length <= kLongestCode;) {
    const WORD value = WORD((s.bits >> (s.bitCount - length)) & ((1u << length) - 1));
    const int rank = rankOfCode(value, length);
    if (rank < 0) {
      ++length;
      continue;
    }
    s.bitCount = BYTE(s.bitCount - length);
    s.bits &= (1u << s.bitCount) - 1;
    if (rank == kEndRank) {
      // What follows in the last byte only fills it.
      s.bitCount = 0;
      s.bits = 0;
      return kEnd;
    }
    const BYTE symbol = symbolAt(s, rank);
    useRank(s, rank);
    if (int result = put(symbol); result < 0) return result;
    length = kShortestCode;
  }
  return 0;
}

}  // namespace filekit::compression
