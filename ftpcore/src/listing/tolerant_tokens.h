// The token reading of listing lines: a line taken as words rather than
// columns, for the servers whose columns drift from their layout. Every
// reader stays inside the line it is given.
#pragma once

#include <cstdint>

#include <ftpcore.h>

namespace ftpcore::listing {

// One word of a line: [start, end) on the line.
struct Token {
  int start = 0, end = 0;
  int length() const { return end - start; }
};

// The first words of a line. The date and size stand well within them;
// what follows the last one kept is still on the line for the name.
inline constexpr int kMostTokens = 32;

struct TokenLine {
  const char* text = nullptr;
  int length = 0;
  Token tokens[kMostTokens];
  int count = 0;
  const char* at(int index) const { return text + tokens[index].start; }
  int size(int index) const { return tokens[index].length(); }
};

// Words separated by spaces or tabs, up to kMostTokens of them.
void splitTokens(const char* text, int length, TokenLine& out);

// What a token reader found: the entry, its date and whether it is a link.
struct TokenEntry {
  FTPDIRENTRY entry{};
  FILEDATE date{};
  bool hasDate = false;
  bool link = false;
};

// The session's today, as the listing session holds it (years since 1900).
struct Today {
  int year = 126, month = 1, day = 1;
};

// A word of decimal digits only; its value saturates rather than wraps.
bool allDigits(const char* text, int count);
uint64_t digitValue(const char* text, int count);
// 1..12 for an English month abbreviation (any case), else 0.
int monthNumber(const char* text, int count);
// 1..12 for a month abbreviation of another language (or English with a
// closing '.'), in UTF-8 or Latin-1, any case; else 0.
int localMonthNumber(const char* text, int count);
// "HH:MM" or "HH:MM:SS" (one-digit hours too) into date; false when it is not.
bool readClock(const char* text, int count, FILEDATE& date);
// A four-digit year 1900..2155 as years since 1900; -1 when it is not.
int readYear(const char* text, int count);
// How a date of three two-digit numbers is read when nothing in it says.
enum class NumericOrder { MonthFirst, YearFirst };
// "06/07/24", "2024/06/07", "06-07-2024", the day-first "07.06.24": three
// numbers joined by one kind of '/', '-' or '.'. A four-digit year says
// where the year is; '.' says the day comes first; a first number above
// 12 in a month-first date is the day. False when it is no date.
bool readNumericDate(const char* text, int count, NumericOrder order, FILEDATE& date);
// Whether the day exists in that month of that year.
bool dayInMonth(int yearSince1900, int month, int day);
// A date without a year lies within the last year: a month and day after
// tomorrow's belong to the year before.
int yearFor(const Today& today, int month, int day);

// Copies [start, end) of the line into a field of capacity bytes, cut to
// fit; the field ends with a terminator.
void copySpan(char* out, size_t capacity, const char* text, int start, int end);
// The extension after the first dot, as the rules fill the type text; a
// VMS name stops it at the version.
void fillExtension(FTPDIRENTRY& entry, bool vms);

// The readers of each listing format. False when the line is not an entry
// of that shape; out is filled only in part then.
bool readUnixTokens(const TokenLine& line, const Today& today, TokenEntry& out);
bool readDosTokens(const TokenLine& line, TokenEntry& out);
// heldName is the name a line of its own gave before these details, or null.
bool readVmsTokens(const TokenLine& line, const char* heldName, bool blocksAsBytes, TokenEntry& out);
bool readOs2Tokens(const TokenLine& line, TokenEntry& out);
// library: the listed directory is an IBM i library (its *LIB objects are directories).
bool readIbmiTokens(const TokenLine& line, bool library, TokenEntry& out);
// members: the listed directory is a partitioned data set.
bool readMvsTokens(const TokenLine& line, bool members, TokenEntry& out);
// The name that runs from token index to the line's end, inner and
// trailing spaces kept; false when it would not fit whole or is "." or "..".
bool readRestAsName(const TokenLine& line, int index, FTPDIRENTRY& entry);

}  // namespace ftpcore::listing
