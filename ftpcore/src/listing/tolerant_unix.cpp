// Unix-style lines read as words: a mode, any number of link, owner and
// group words, the size right before the date, the date in one of the
// shapes today's servers write, and the name after one separator, kept as
// the line has it.
#include <cstring>

#include "listing/line_fields.h"
#include "listing/listing_session.h"
#include "listing/tolerant_tokens.h"

namespace ftpcore::listing {

namespace {

constexpr int kModeLength = 10;
constexpr const char* kModeKinds = "-dlbcpsDn";
constexpr const char* kModeRights = "rwxsStTlL-";
constexpr const char* kAclMarks = "+.@";
constexpr const char* kArrow = " -> ";
constexpr int kArrowLength = 4;

bool oneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// "-rw-r--r--", with an ACL mark after it when the file has one.
bool unixMode(const char* text, int count) {
  if (count != kModeLength && !(count == kModeLength + 1 && oneOf(text[kModeLength], kAclMarks))) return false;
  if (!oneOf(text[0], kModeKinds)) return false;
  for (int i = 1; i < kModeLength; ++i)
    if (!oneOf(text[i], kModeRights)) return false;
  return true;
}

// NetWare: "d [RWCEAFMS] owner ..." or "- [R----F--] owner ...".
bool netWareMode(const TokenLine& line) {
  if (line.count < 2 || line.size(0) != 1 || (line.at(0)[0] != 'd' && line.at(0)[0] != '-')) return false;
  const char* rights = line.at(1);
  return line.size(1) >= 3 && rights[0] == '[' && rights[line.size(1) - 1] == ']';
}

struct DateWords {
  int first = -1, last = -1;  // tokens the date takes
  FILEDATE date{};
};

// The third word of a month date: a time within the last year, or a year.
bool timeOrYear(const TokenLine& line, int index, const Today& today, int month, int day, FILEDATE& date) {
  const int year = readYear(line.at(index), line.size(index));
  if (year >= 0) {
    date.year = BYTE(year);
    date.second = kDateNoTime;
  } else if (readClock(line.at(index), line.size(index), date)) {
    date.year = BYTE(yearFor(today, month, day));
  } else {
    return false;
  }
  date.month = BYTE(month);
  date.day = BYTE(day);
  return dayInMonth(date.year, month, day);
}

int dayNumber(const TokenLine& line, int index) {
  if (line.size(index) > 2 || !allDigits(line.at(index), line.size(index))) return -1;
  return int(digitValue(line.at(index), line.size(index)));
}

using MonthWords = int (*)(const char* text, int count);

// "Jun 07 21:22", "Jun  7  2024" and the day-first "07 Jun 21:22".
bool monthDate(const TokenLine& line, int index, const Today& today, MonthWords months, DateWords& out) {
  if (index + 2 >= line.count) return false;
  int month = months(line.at(index), line.size(index)), day = dayNumber(line, index + 1);
  if (month == 0 || day < 0) {
    day = dayNumber(line, index);
    month = months(line.at(index + 1), line.size(index + 1));
  }
  if (month == 0 || day < 0 || !timeOrYear(line, index + 2, today, month, day, out.date)) return false;
  out.first = index;
  out.last = index + 2;
  return true;
}

// "2024-06-07 21:22" (seconds too), or the date alone.
bool isoDate(const TokenLine& line, int index, DateWords& out) {
  const char* t = line.at(index);
  if (line.size(index) != 10 || t[4] != '-' || t[7] != '-') return false;
  const int year = readYear(t, 4);
  if (year < 0 || !allDigits(t + 5, 2) || !allDigits(t + 8, 2)) return false;
  const int month = int(digitValue(t + 5, 2)), day = int(digitValue(t + 8, 2));
  if (!dayInMonth(year, month, day)) return false;
  out.date.year = BYTE(year);
  out.date.month = BYTE(month);
  out.date.day = BYTE(day);
  out.first = out.last = index;
  if (index + 1 < line.count && readClock(line.at(index + 1), line.size(index + 1), out.date)) ++out.last;
  else out.date.second = kDateNoTime;
  return true;
}

// "09-26 2000" and "09-26 21:22": month and day, then a year or a time.
bool numericDate(const TokenLine& line, int index, const Today& today, DateWords& out) {
  const char* t = line.at(index);
  if (line.size(index) != 5 || t[2] != '-' || !allDigits(t, 2) || !allDigits(t + 3, 2) || index + 1 >= line.count)
    return false;
  const int month = int(digitValue(t, 2)), day = int(digitValue(t + 3, 2));
  if (month < 1 || month > 12 || !timeOrYear(line, index + 1, today, month, day, out.date)) return false;
  out.first = index;
  out.last = index + 1;
  return true;
}

// The first date after the mode. Month names of other languages are
// looked for only on a line with no date in English or digits, so an
// owner such as "mai" never moves a date that was read before.
bool findDate(const TokenLine& line, int from, const Today& today, DateWords& out) {
  for (int i = from; i < line.count; ++i) {
    out = DateWords{};
    if (monthDate(line, i, today, monthNumber, out) || isoDate(line, i, out) || numericDate(line, i, today, out))
      return true;
  }
  for (int i = from; i < line.count; ++i) {
    out = DateWords{};
    if (monthDate(line, i, today, localMonthNumber, out)) return true;
  }
  return false;
}

// Devices show "major, minor" where files show their size.
bool deviceNumbers(const TokenLine& line, int before) {
  const char kind = line.at(0)[0];
  if (kind != 'b' && kind != 'c') return false;
  const char* minor = line.at(before);
  return findChar(minor, line.size(before), ',') >= 0 ||
         (before > 1 && line.at(before - 1)[line.size(before - 1) - 1] == ',');
}

bool readSizeWord(const TokenLine& line, int before, FTPDIRENTRY& e) {
  if (deviceNumbers(line, before)) return true;
  if (!allDigits(line.at(before), line.size(before))) return false;
  copySpan(e.sizeText, sizeof e.sizeText, line.text, line.tokens[before].start, line.tokens[before].end);
  storeSize(e, digitValue(line.at(before), line.size(before)));
  e.flags |= FTPDIR_SIZE_VALID;
  return true;
}

// The name begins one separator after the date's last word and keeps the
// rest of the line; a link's target is cut off.
bool readName(const TokenLine& line, int dateEnd, TokenEntry& out) {
  FTPDIRENTRY& e = out.entry;
  const int start = dateEnd + 1;
  if (start >= line.length) return false;
  int end = line.length;
  if (out.link) {
    const int arrow = findWord(line.text, line.length, kArrow, start);
    if (arrow >= 0) end = arrow;
  }
  if (end - start >= int(sizeof e.name)) return false;  // a name is never cut
  copySpan(e.name, sizeof e.name, line.text, start, end);
  return e.name[0] != '\0' && std::strcmp(e.name, ".") != 0 && std::strcmp(e.name, "..") != 0;
}

}  // namespace

bool readUnixTokens(const TokenLine& line, const Today& today, TokenEntry& out) {
  if (line.count < 4) return false;
  const bool netWare = netWareMode(line);
  if (!netWare && !unixMode(line.at(0), line.size(0))) return false;
  DateWords date;
  if (!findDate(line, netWare ? 3 : 2, today, date)) return false;
  FTPDIRENTRY& e = out.entry;
  if (!readSizeWord(line, date.first - 1, e)) return false;
  const char kind = line.at(0)[0];
  out.link = kind == 'l';
  if (kind == 'd' || kind == 'D') e.flags |= FTPDIR_DIRECTORY;
  if (!readName(line, line.tokens[date.last].end, out)) return false;
  if (out.link) {
    // Whether a link leads to a directory is found out later, as the rules do.
    e.flags &= BYTE(~FTPDIR_SIZE_VALID);
    e.flags |= FTPDIR_DIRECTORY;
  }
  const int modeEnd = line.tokens[netWare ? 1 : 0].end;
  copySpan(e.attributes, sizeof e.attributes, line.text, 0, modeEnd);
  copySpan(e.dateText, sizeof e.dateText, line.text, line.tokens[date.first].start, line.tokens[date.last].end);
  e.flags |= FTPDIR_ATTRIBUTES_VALID | FTPDIR_DATE_VALID;
  out.date = date.date;
  out.hasDate = true;
  fillExtension(e, false);
  return true;
}

}  // namespace ftpcore::listing
