// DOS and IIS lines read as words: a date with two- or four-digit years
// (or ISO), a 12- or 24-hour time, then "<DIR>" or a size that may carry
// thousands separators, then the name. Our own server writes an attribute
// word before the date.
#include <cstring>

#include "listing/line_fields.h"
#include "listing/listing_session.h"
#include "listing/tolerant_tokens.h"

namespace ftpcore::listing {

namespace {

constexpr int kLongestSizeWord = 40;
constexpr int kNoonHour = 12;

bool separatorOfDate(char c) { return c == '-' || c == '/' || c == '.'; }

// "06-07-24", "06/07/2024", the day-first "07.06.2024" and ISO "2024-06-07".
bool dosDate(const char* t, int count, FILEDATE& date) {
  int year = -1, month = 0, day = 0;
  if (count == 10 && t[4] == '-' && t[7] == '-') {
    year = readYear(t, 4);
    if (!allDigits(t + 5, 2) || !allDigits(t + 8, 2)) return false;
    month = int(digitValue(t + 5, 2)), day = int(digitValue(t + 8, 2));
  } else if ((count == 8 || count == 10) && separatorOfDate(t[2]) && t[5] == t[2]) {
    if (!allDigits(t, 2) || !allDigits(t + 3, 2)) return false;
    const bool dayFirst = t[2] == '.';
    month = int(digitValue(dayFirst ? t + 3 : t, 2)), day = int(digitValue(dayFirst ? t : t + 3, 2));
    if (count == 10) year = readYear(t + 6, 4);
    else if (allDigits(t + 6, 2)) year = yearFromTwoDigits(int(digitValue(t + 6, 2)));
  }
  if (year < 0 || !dayInMonth(year, month, day)) return false;
  date.year = BYTE(year), date.month = BYTE(month), date.day = BYTE(day);
  return true;
}

// "AM"/"PM" joined to the time or a word of its own.
int meridiem(const char* t, int count) {
  if (count != 2 || (upperAscii(t[1]) != 'M')) return 0;
  if (upperAscii(t[0]) == 'A') return 1;
  if (upperAscii(t[0]) == 'P') return 2;
  return 0;
}

bool twelveHourClock(FILEDATE& date, int mark) {
  if (date.hour < 1 || date.hour > kNoonHour) return false;
  date.hour = BYTE(date.hour % kNoonHour + (mark == 2 ? kNoonHour : 0));
  return true;
}

// The time at index; returns the index of its last word, or -1.
int dosTime(const TokenLine& line, int index, FILEDATE& date) {
  if (index >= line.count) return -1;
  const char* t = line.at(index);
  const int count = line.size(index);
  if (count > 2 && meridiem(t + count - 2, 2)) {
    if (!readClock(t, count - 2, date) || !twelveHourClock(date, meridiem(t + count - 2, 2))) return -1;
    return index;
  }
  if (!readClock(t, count, date)) return -1;
  if (index + 1 < line.count && meridiem(line.at(index + 1), line.size(index + 1))) {
    if (!twelveHourClock(date, meridiem(line.at(index + 1), line.size(index + 1)))) return -1;
    return index + 1;
  }
  return index;
}

// "1234", "1,234,567" or "1.234.567": digits in groups of three after the first.
bool sizeWord(const char* t, int count, uint64_t& size) {
  if (count <= 0 || count > kLongestSizeWord || t[0] < '0' || t[0] > '9') return false;
  constexpr uint64_t kSaturated = ~uint64_t(0);
  size = 0;
  int sinceMark = -1;
  for (int i = 0; i < count; ++i) {
    if (t[i] == ',' || t[i] == '.') {
      if (sinceMark == 0 || (sinceMark > 0 && sinceMark != 3)) return false;
      sinceMark = 0;
      continue;
    }
    if (t[i] < '0' || t[i] > '9') return false;
    const uint64_t digit = uint64_t(t[i] - '0');
    size = size > (kSaturated - digit) / 10 ? kSaturated : size * 10 + digit;
    if (sinceMark >= 0) ++sinceMark;
  }
  return sinceMark != 0 && (sinceMark < 0 || sinceMark == 3);
}

// Our server's "a-------" attribute word: letters and dashes before the date.
bool attributeWord(const char* t, int count) {
  for (int i = 0; i < count; ++i)
    if (t[i] != '-' && (upperAscii(t[i]) < 'A' || upperAscii(t[i]) > 'Z')) return false;
  return count > 0;
}

}  // namespace

bool readDosTokens(const TokenLine& line, TokenEntry& out) {
  if (line.count < 4) return false;
  FTPDIRENTRY& e = out.entry;
  int first = 0;
  if (attributeWord(line.at(0), line.size(0))) first = 1;
  if (!dosDate(line.at(first), line.size(first), out.date)) return false;
  const int timeEnd = dosTime(line, first + 1, out.date);
  if (timeEnd < 0 || timeEnd + 1 >= line.count) return false;
  const int kind = timeEnd + 1;
  uint64_t size = 0;
  if (wordAt(line.at(kind), line.size(kind), 0, "<DIR>") && line.size(kind) == 5) {
    e.flags |= FTPDIR_DIRECTORY;
  } else if (sizeWord(line.at(kind), line.size(kind), size)) {
    copySpan(e.sizeText, sizeof e.sizeText, line.text, line.tokens[kind].start, line.tokens[kind].end);
    storeSize(e, size);
    e.flags |= FTPDIR_SIZE_VALID;
  } else {
    return false;
  }
  if (kind + 1 >= line.count) return false;
  const int start = line.tokens[kind + 1].start;
  if (line.length - start >= int(sizeof e.name)) return false;  // a name is never cut
  copySpan(e.name, sizeof e.name, line.text, start, line.length);
  if (std::strcmp(e.name, ".") == 0 || std::strcmp(e.name, "..") == 0) return false;
  if (first == 1) {
    copySpan(e.attributes, sizeof e.attributes, line.text, line.tokens[0].start, line.tokens[0].end);
    e.flags |= FTPDIR_ATTRIBUTES_VALID;
  }
  copySpan(e.dateText, sizeof e.dateText, line.text, line.tokens[first].start, line.tokens[timeEnd].end);
  e.flags |= FTPDIR_DATE_VALID;
  out.hasDate = true;
  fillExtension(e, false);
  return true;
}

}  // namespace ftpcore::listing
