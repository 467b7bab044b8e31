// The fixed canonical prefix code of types 4 and 8 and the adaptive rank
// table whose ranks it codes.
#pragma once

#include <array>

#include "compression/compression_state.h"

namespace filekit::compression {

struct CodeLength {
  BYTE bits;
  WORD firstRank;
  WORD ranks;      // ranks coded with this many bits
  WORD firstCode;  // filled in by the canonical construction
};

constexpr WORD kEndRank = 256;  // the all-ones 11-bit code after rank 255

// Ranks by code length; the last row holds rank 255 and the end code.
constexpr std::array<CodeLength, 8> kCodeLengths = [] {
  std::array<CodeLength, 8> rows = {{{4, 0, 4, 0},
                                     {5, 4, 4, 0},
                                     {6, 8, 8, 0},
                                     {7, 16, 16, 0},
                                     {8, 32, 32, 0},
                                     {9, 64, 64, 0},
                                     {10, 128, 127, 0},
                                     {11, 255, 2, 0}}};
  WORD code = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) code = WORD((code + rows[i - 1].ranks) << (rows[i].bits - rows[i - 1].bits));
    rows[i].firstCode = code;
  }
  return rows;
}();

static_assert(kCodeLengths[0].firstCode == 0);
static_assert(kCodeLengths[7].firstCode == 0b11111111110, "rank 255 is 11111111110");
static_assert(kCodeLengths[7].firstCode + 1 == 0x7FF, "the end code is eleven ones");

struct Code {
  WORD value;
  BYTE bits;
};

constexpr Code codeOfRank(WORD rank) {
  for (const CodeLength& row : kCodeLengths)
    if (rank < row.firstRank + row.ranks) return {WORD(row.firstCode + rank - row.firstRank), row.bits};
  return {0, 0};
}

// The rank (kEndRank for the end code) whose code is the first `bits` bits
// of `value`, or -1 when no code is that long.
constexpr int rankOfCode(WORD value, BYTE bits) {
  for (const CodeLength& row : kCodeLengths)
    if (row.bits == bits && value >= row.firstCode && value - row.firstCode < row.ranks)
      return row.firstRank + value - row.firstCode;
  return -1;
}

constexpr BYTE kShortestCode = 4;
constexpr BYTE kLongestCode = 11;

inline BYTE symbolAt(const RankState& s, int rank) { return BYTE(s.codes[rank] >> 8); }
inline BYTE usesAt(const RankState& s, int rank) { return BYTE(s.codes[rank] & 0xFF); }

// Counts one use of the symbol at `rank`: it climbs past the less used, and
// a count reaching 255 halves every count so that the table keeps adapting.
inline void useRank(RankState& s, int rank) {
  s.codes[rank] = WORD(s.codes[rank] + 1);
  while (rank > 0 && usesAt(s, rank - 1) < usesAt(s, rank)) {
    WORD above = s.codes[rank - 1];
    s.codes[rank - 1] = s.codes[rank];
    s.codes[rank] = above;
    s.ranks[symbolAt(s, rank)] = BYTE(rank);
    s.ranks[symbolAt(s, rank - 1)] = BYTE(rank - 1);
    --rank;
  }
  if (usesAt(s, rank) == 255)
    for (WORD& code : s.codes) code = WORD((code & 0xFF00) | ((code & 0xFF) >> 1));
}

}  // namespace filekit::compression
