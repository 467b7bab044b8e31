#include <platform/shared/text_case.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "listing/line_fields.h"
#include "listing/tolerant_tokens.h"

namespace ftpcore::listing {

namespace {

constexpr std::string_view kMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Three letters folded to upper case as one number: every word of a line
// may be a month, so months are compared as numbers rather than as texts.
constexpr uint32_t foldedLetters(const char* text) {
  uint32_t key = 0;
  for (int i = 0; i < 3; ++i) key = key << 8 | BYTE(platform::upperAscii(text[i]));
  return key;
}

constexpr auto kMonthKeys = [] {
  std::array<uint32_t, 12> keys{};
  for (size_t m = 0; m < keys.size(); ++m) keys[m] = foldedLetters(kMonthNames[m].data());
  return keys;
}();
constexpr int kMonthLength = 3;
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 1900 + 255;  // FILEDATE keeps years since 1900 in a byte
constexpr int kLongestExtension = 10;

bool separator(char c) { return c == ' ' || c == '\t'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// One or two digits up to limit, ending at count; -1 otherwise.
int smallNumber(const char* text, int count, int limit) {
  if (count < 1 || count > 2 || !allDigits(text, count)) return -1;
  const int value = int(digitValue(text, count));
  return value <= limit ? value : -1;
}

}  // namespace

void splitTokens(const char* text, int length, TokenLine& out) {
  out.text = text;
  out.length = length;
  out.count = 0;
  int i = 0;
  while (out.count < kMostTokens) {
    while (i < length && separator(text[i])) ++i;
    if (i >= length) break;
    Token& t = out.tokens[out.count++];
    t.start = i;
    while (i < length && !separator(text[i])) ++i;
    t.end = i;
  }
}

bool allDigits(const char* text, int count) {
  if (count <= 0) return false;
  for (int i = 0; i < count; ++i)
    if (!digit(text[i])) return false;
  return true;
}

uint64_t digitValue(const char* text, int count) {
  constexpr uint64_t kSaturated = ~uint64_t(0);
  uint64_t value = 0;
  for (int i = 0; i < count && digit(text[i]); ++i) {
    const uint64_t d = uint64_t(text[i] - '0');
    value = value > (kSaturated - d) / 10 ? kSaturated : value * 10 + d;
  }
  return value;
}

int monthNumber(const char* text, int count) {
  if (count != kMonthLength) return 0;
  const uint32_t key = foldedLetters(text);
  for (size_t m = 0; m < kMonthKeys.size(); ++m)
    if (key == kMonthKeys[m]) return int(m) + 1;
  return 0;
}

bool readClock(const char* text, int count, FILEDATE& date) {
  const int colon = findChar(text, count, ':');
  if (colon < 1) return false;
  const int hour = smallNumber(text, colon, 23);
  const int second = findChar(text, count, ':', colon + 1);
  const int minuteEnd = second < 0 ? count : second;
  if (minuteEnd - colon - 1 != 2) return false;
  const int minute = smallNumber(text + colon + 1, 2, 59);
  if (hour < 0 || minute < 0) return false;
  if (second >= 0 && (count - second - 1 != 2 || smallNumber(text + second + 1, 2, 59) < 0)) return false;
  date.hour = BYTE(hour);
  date.minute = BYTE(minute);
  return true;
}

int readYear(const char* text, int count) {
  if (count != 4 || !allDigits(text, count)) return -1;
  const int year = int(digitValue(text, count));
  return year >= kFirstYear && year <= kLastYear ? year - kFirstYear : -1;
}

namespace {

constexpr int kShortestDateWord = 6;  // "1/2/24"
constexpr int kLongestDateWord = 10;  // "2024-06-07"
constexpr int kYearDigits = 4;
constexpr int kMonthsInYear = 12;

bool dateSeparator(char c) { return c == '/' || c == '-' || c == '.'; }

// The digit runs of a date word and the one separator between them.
struct DateNumbers {
  int value[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  char separator = 0;
};

bool splitDateNumbers(const char* t, int count, DateNumbers& out) {
  if (count < kShortestDateWord || count > kLongestDateWord) return false;
  int part = 0, start = 0;
  for (int i = 0; i <= count; ++i) {
    if (i < count && digit(t[i])) continue;
    if (i < count && (!dateSeparator(t[i]) || (out.separator && t[i] != out.separator) || part == 2)) return false;
    if (i - start < 1 || i - start > kYearDigits) return false;
    if (i < count) out.separator = t[i];
    out.digits[part] = i - start;
    out.value[part++] = int(digitValue(t + start, i - start));
    start = i + 1;
  }
  return part == 3;
}

int yearOf(const DateNumbers& n, int index) {
  const int v = n.value[index];
  if (n.digits[index] == kYearDigits) return v >= kFirstYear && v <= kLastYear ? v - kFirstYear : -1;
  return n.digits[index] == 2 ? yearFromTwoDigits(v) : -1;
}

}  // namespace

bool readNumericDate(const char* text, int count, NumericOrder order, FILEDATE& date) {
  DateNumbers n;
  if (!splitDateNumbers(text, count, n)) return false;
  int year = -1, month = 0, day = 0;
  const bool yearFirst = n.digits[0] == kYearDigits || (n.digits[2] != kYearDigits && order == NumericOrder::YearFirst);
  if (yearFirst) {
    if (n.digits[1] > 2 || n.digits[2] > 2) return false;
    year = yearOf(n, 0), month = n.value[1], day = n.value[2];
  } else {
    if (n.digits[0] > 2 || n.digits[1] > 2) return false;
    const bool dayFirst = n.separator == '.' || (n.value[0] > kMonthsInYear && n.value[1] <= kMonthsInYear);
    year = yearOf(n, 2);
    month = dayFirst ? n.value[1] : n.value[0];
    day = dayFirst ? n.value[0] : n.value[1];
  }
  if (year < 0 || !dayInMonth(year, month, day)) return false;
  date.year = BYTE(year), date.month = BYTE(month), date.day = BYTE(day);
  return true;
}

bool dayInMonth(int yearSince1900, int month, int day) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const int year = yearSince1900 + kFirstYear;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month != 2 || day < 29 || leap;
}

int yearFor(const Today& today, int month, int day) {
  const bool later = month > today.month || (month == today.month && day > today.day + 1);
  return later ? today.year - 1 : today.year;
}

void copySpan(char* out, size_t capacity, const char* text, int start, int end) {
  const size_t n = std::min(size_t(std::max(end - start, 0)), capacity - 1);
  std::memcpy(out, text + start, n);
  out[n] = '\0';
}

bool readRestAsName(const TokenLine& line, int index, FTPDIRENTRY& entry) {
  if (index >= line.count) return false;
  const int start = line.tokens[index].start;
  if (line.length - start >= int(sizeof entry.name)) return false;  // a name is never cut
  copySpan(entry.name, sizeof entry.name, line.text, start, line.length);
  return std::strcmp(entry.name, ".") != 0 && std::strcmp(entry.name, "..") != 0;
}

void fillExtension(FTPDIRENTRY& entry, bool vms) {
  entry.typeText[0] = '\0';
  const char* dot = std::strchr(entry.name, '.');
  if (!dot) return;
  ++dot;
  size_t n = std::strlen(dot);
  if (vms)
    if (const char* version = std::strchr(dot, ';')) n = size_t(version - dot);
  n = std::min(n, size_t(kLongestExtension));
  std::memcpy(entry.typeText, dot, n);
  entry.typeText[n] = '\0';
}

}  // namespace ftpcore::listing
