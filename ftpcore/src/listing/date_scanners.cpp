#include "listing/date_scanners.h"

#include <cstring>
#include <platform/shared/text_case.h>

#include <cstdint>
#include <string_view>

#include "listing/line_fields.h"

namespace ftpcore::listing {

namespace {

constexpr std::string_view kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Three letters as one number, folded to upper case when caseless: every
// line's date is looked for at several positions, so months are compared
// as numbers rather than as texts.
constexpr uint32_t packedLetters(const char* text, bool caseless) {
  uint32_t key = 0;
  for (int i = 0; i < 3; ++i) key = key << 8 | BYTE(caseless ? platform::upperAscii(text[i]) : text[i]);
  return key;
}

struct MonthKeys {
  uint32_t exact[12];
  uint32_t folded[12];
};

constexpr MonthKeys kMonthKeys = [] {
  MonthKeys keys{};
  for (int m = 0; m < 12; ++m) {
    keys.exact[m] = packedLetters(kMonths[m].data(), false);
    keys.folded[m] = packedLetters(kMonths[m].data(), true);
  }
  return keys;
}();

// 1..12 for the month name at position (exact case when caseless is false).
int monthAt(const char* text, int length, int position, bool caseless) {
  if (position < 0 || position + 3 > length) return 0;
  const uint32_t key = packedLetters(text + position, caseless);
  const uint32_t* months = caseless ? kMonthKeys.folded : kMonthKeys.exact;
  for (int m = 0; m < 12; ++m)
    if (key == months[m]) return m + 1;
  return 0;
}

// The year of a date without one: this year, or last year for a day that
// is still to come.
int inferredYear(const ListingSession& session, int month, int day) {
  const int year = session.today[0], thisMonth = session.today[1], today = session.today[2];
  return month > thisMonth || (month == thisMonth && day > today) ? year - 1 : year;
}

// A date with a field that holds no number: no month, so it gets no key.
void forgetDate(FILEDATE& date) { std::memset(&date, 0, sizeof date); }

}  // namespace

int scanUnixDate(ListingSession& session, WORD style, const char* line, int length, int dateStart, FILEDATE& date,
                 int& yearShift) {
  std::memset(&date, 0, sizeof date);
  yearShift = 0;
  int i = 0, month = 0;
  for (; i < length - 8; ++i) {
    if (line[i] == ' ' && line[i + 4] == ' ' && (month = monthAt(line, length, i + 1, false)) != 0) break;
  }
  if (month == 0) return -1;
  int s = i + 1, dayOffset = 4;
  // A day before the month needs room for it on the line.
  if ((style & kDateDayMayLead) && s != dateStart && i >= 2) {
    s = i - 2;
    dayOffset = 0;
    session.detectedColumns |= kColumnsDayFirst;
  }
  const int day = twoDigits(line, length, s + dayOffset);
  date.month = BYTE(month);
  date.day = BYTE(day);
  bool readable = readableNumber(line, length, s + dayOffset, 2);
  if (charAt(line, length, s + 9) == ':') {
    date.hour = BYTE(twoDigits(line, length, s + 7));
    date.minute = BYTE(twoDigits(line, length, s + 10));
    date.year = BYTE(inferredYear(session, month, day));
    readable = readable && readableNumber(line, length, s + 7, 2) && readableNumber(line, length, s + 10, 2);
  } else {
    if (charAt(line, length, s + 7) != ' ') yearShift = -1;
    date.year = BYTE(fourDigits(line, length, s + yearShift + 8) - 1900);
    date.second = kDateNoTime;
    readable = readable && readableNumber(line, length, s + yearShift + 8, 4);
  }
  // The date's place still counts for the columns; its value does not.
  if (!readable) forgetDate(date);
  return s;
}

short scanMonthDate(ListingSession& session, WORD style, const char* text, FILEDATE& date) {
  const int length = int(std::strlen(text));
  int monthAtOffset = 0, dayAt = 4;
  if (!(style & kDateMonthFirst)) {
    monthAtOffset = 3;
    dayAt = 0;
    session.detectedColumns |= kColumnsDayFirst;
  }
  int timeAt, yearAt;
  if (style & kDateTimeBeforeYear) {
    timeAt = 7;
    yearAt = (style & kDateSeconds) ? 16 : 13;
  } else {
    yearAt = 7;
    timeAt = (style & kDateTwoDigitYear) ? 10 : 12;
  }
  std::memset(&date, 0, sizeof date);
  date.second = (style & kDateOnly) ? kDateNoTime : 0;
  const int month = monthAt(text, length, monthAtOffset, true);
  if (month == 0) return kUnknownFormat;
  date.month = BYTE(month);
  const bool twoDigitYear = (style & kDateTwoDigitYear) != 0;
  date.year = BYTE(twoDigitYear ? yearFromTwoDigits(twoDigits(text, length, yearAt))
                                : fourDigits(text, length, yearAt) - 1900);
  date.day = BYTE(twoDigits(text, length, dayAt));
  bool readable = readableNumber(text, length, yearAt, twoDigitYear ? 2 : 4) && readableNumber(text, length, dayAt, 2);
  if (!(style & kDateOnly)) {
    date.hour = BYTE(twoDigits(text, length, timeAt));
    date.minute = BYTE(twoDigits(text, length, timeAt + 3));
    readable = readable && readableNumber(text, length, timeAt, 2) && readableNumber(text, length, timeAt + 3, 2);
  }
  if (!readable) forgetDate(date);
  return 0;
}

DWORD dateKey(const FILEDATE& date) {
  DWORD key = DWORD(date.year) * 12 + DWORD(date.month) - 1;
  key = key * 31 + DWORD(date.day) - 1;
  key = key * 24 + date.hour;
  return key * 60 + date.minute;
}

}  // namespace ftpcore::listing
