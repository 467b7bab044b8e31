// The six conversion tables, resources 256 to 261 of type 264: for the codes
// 0x80 to 0xFF, the same character in the other set (space when it lacks it).
#pragma once

#include <platform/types.h>

namespace filekit::charset {

enum ConversionTable : WORD {
  kAnsiToRoman8 = 256,
  kRoman8ToAnsi = 257,
  kAnsiToDec = 258,
  kDecToAnsi = 259,
  kAnsiToIso = 260,
  kIsoToAnsi = 261,
};

// Loads the tables once in the library's life; false (and tried again next
// time) when one is missing or has the wrong size.
bool loadConversionTables();

// Code of byte c (0x80 and above) through a loaded table.
BYTE convertThrough(ConversionTable table, BYTE c);

}  // namespace filekit::charset
