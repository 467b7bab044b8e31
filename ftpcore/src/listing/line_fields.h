// Bounded reading of listing lines: every access checks the line length,
// so a column beyond the end of a line reads as an empty field.
#pragma once

#include <cstdint>

#include <cstddef>
#include <string_view>

#include <ftpcore.h>
#include <platform/shared/text_case.h>

namespace ftpcore::listing {

inline char charAt(const char* text, int length, int position) {
  return position >= 0 && position < length ? text[position] : '\0';
}

using platform::upperAscii;

// Whether word stands at position, without regard to ASCII letter case.
bool wordAt(const char* text, int length, int position, std::string_view word);
// First position of word at or after from, ignoring case; -1 when absent.
int findWord(const char* text, int length, std::string_view word, int from = 0);
int findChar(const char* text, int length, char c, int from = 0);

// Copies up to count characters from start, cut at the line end and at the
// capacity (terminator included).
void copyField(char* out, size_t capacity, const char* text, int length, int start, int count);
// The same over a text first filled with count spaces.
void copyPadded(char* out, size_t capacity, const char* text, int length, int start, int count);
void dropTrailingSpaces(char* text);
bool onlySpaces(const char* text);

// A size text's value: leading spaces, then digits; anything else is 0.
// Read in full, however many digits: past 32 bits it saturates the
// entry's field (see storeSize).
uint64_t decimalValue(const char* text);
// The entry's 32-bit size from a full one; a larger size saturates and
// marks the entry FTPDIR2_LARGE, never wrapping.
void storeSize(FTPDIRENTRY& entry, uint64_t size);
// The number in 1-based columns first..last: leading spaces, then digits.
DWORD numberInColumns(const char* text, int length, int first, int last);
// Two characters as a number; a space (or anything but a digit) counts 0.
int twoDigits(const char* text, int length, int position);
int fourDigits(const char* text, int length, int position);
// Whether count characters from position can be a number at all: on the
// line, at least one digit, and nothing but spaces before the digits. A
// date field that is not is no date, not one made up of zeros.
bool readableNumber(const char* text, int length, int position, int count);
// A two-digit year as years since 1900: 80..99 are this side of 2000 (no
// DOS date is older) and 00..79 the other, so a file of this year does not
// read as a century old.
int yearFromTwoDigits(int twoDigitYear);

// Case-insensitive comparison of two whole texts.
bool sameText(const char* a, std::string_view b);

}  // namespace ftpcore::listing
