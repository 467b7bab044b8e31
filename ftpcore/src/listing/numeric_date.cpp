// Numeric dates ("12/31/93 12:01", "12:01 31.12.93", ...) whose order is
// given by the style or learned from the listing.
#include <cstring>

#include "listing/date_scanners.h"
#include "listing/line_fields.h"

namespace ftpcore::listing {

namespace {

// Reads up to count one- or two-digit numbers, each followed by one
// separator character; returns how many were read. end is where the last
// number's digits end ("12:01PM" has its marker there).
int readNumbers(const char* text, int length, int count, int numbers[5], int& end) {
  int at = 0, read = 0;
  for (; read < count; ++read) {
    while (charAt(text, length, at) == ' ') ++at;
    char c = charAt(text, length, at);
    if (c < '0' || c > '9') break;
    int value = c - '0';
    c = charAt(text, length, ++at);
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      ++at;
    }
    numbers[read] = value;
    end = at;
    if (at < length) ++at;
  }
  return read;
}

bool afternoonAt(const char* text, int length, int at, const char* pmText) {
  while (charAt(text, length, at) == ' ') ++at;
  while (*pmText == ' ') ++pmText;
  return wordAt(text, length, at, *pmText ? pmText : "pm");
}

bool isYear(int n) { return n == 0 || n >= 80; }

// The order the three date numbers show, or kOrderUndecidable.
WORD detectOrder(const int n[3]) {
  const int year = isYear(n[0]) ? 0 : isYear(n[2]) ? 2 : -1;
  int day = -1;
  for (int i = 0; i < 3 && day < 0; ++i)
    if (n[i] >= 13 && n[i] <= 31) day = i;
  if (year == 0 && day == 2) return 1;
  if (day == 0 && year == 2) return 2;
  if (day == 1 && year == 2) return 3;
  if (year == 0 && day == 1) return 4;
  return kOrderUndecidable;
}

// The order to read this line in; kRestartListing when the listing turns
// out to differ from the order already used for earlier lines.
short lineOrder(ListingSession& session, WORD style, const int n[3], WORD& order) {
  const bool learned = (style & kDateScannerMask) == kDateStyleDetect;
  order = learned ? session.listingWord : WORD(style & kDateScannerMask);
  if (order > 4) {
    const WORD before = order;
    order = detectOrder(n);
    if (learned) session.listingWord = order;
    if (order <= 4 && before == kOrderUndecidable && order != session.dateFormat.order) return kRestartListing;
  }
  if (order < 1 || order > 4) order = session.dateFormat.order;
  return 0;
}

}  // namespace

short scanNumericDate(ListingSession& session, WORD style, bool twelveHour, const char* text, const char* pmText,
                      FILEDATE& date) {
  const int length = int(std::strlen(text));
  std::memset(&date, 0, sizeof date);
  if ((style & kDateMarkNinth) && length > 8 && text[8] != ' ') date.second = kDateNinthCharacter;
  const int wanted = (style & kDateOnly) ? 3 : 5;
  int n[5] = {0, 0, 0, 0, 0}, end = 0;
  if (readNumbers(text, length, wanted, n, end) < wanted) return 0;
  const bool afternoon = twelveHour && afternoonAt(text, length, end, pmText ? pmText : "");
  if ((style & kDateTimeFirst) && wanted == 5) {
    const int hour = n[0], minute = n[1];
    n[0] = n[2], n[1] = n[3], n[2] = n[4], n[3] = hour, n[4] = minute;
  }
  WORD order = 0;
  if (short restart = lineOrder(session, style, n, order)) return restart;
  static constexpr int kPlaces[5][3] = {{0, 0, 0}, {0, 1, 2}, {2, 1, 0}, {2, 0, 1}, {0, 2, 1}};  // year, month, day
  date.year = BYTE(yearFromTwoDigits(n[kPlaces[order][0]]));
  date.month = BYTE(n[kPlaces[order][1]]);
  date.day = BYTE(n[kPlaces[order][2]]);
  if (style & kDateOnly) {
    date.second |= kDateNoTime;
    return 0;
  }
  int hour = n[3];
  if (twelveHour) {
    if (hour == 12) hour = 0;
    if (afternoon) hour += 12;
  }
  date.hour = BYTE(hour);
  date.minute = BYTE(n[4]);
  return 0;
}

}  // namespace ftpcore::listing
