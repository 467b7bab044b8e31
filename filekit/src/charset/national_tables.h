// The national replacement tables and the accent table of the HP seven-bit
// sets.
#pragma once

#include <platform/types.h>

namespace filekit::charset {

constexpr int kNationalSets = 18;  // row 0 is plain ASCII

struct NationalTable {
  int columns;
  const BYTE* positions;   // the seven-bit positions the sets redefine
  const BYTE (*rows)[14];  // per set, the server's 8-bit code at each position
};

const NationalTable& roman8National();
const NationalTable& decNational();  // the ISO table has the same contents
const NationalTable& isoNational();

// Accents 1 acute, 2 grave, 3 circumflex, 4 diaeresis; their seven-bit
// characters, and the eleven base characters they compose with.
constexpr int kAccents = 4;
constexpr int kAccentBases = 11;
extern const BYTE kAccentCharacter[kAccents + 1];
extern const BYTE kAccentBase[kAccentBases];
// Composed HP Roman8 code of accent a (1..4) over base b.
extern const BYTE kAccentComposed[kAccents][kAccentBases];

// Index of c among the base characters, or -1.
int accentBaseIndex(int c);

}  // namespace filekit::charset
