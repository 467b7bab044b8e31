#include "listing/line_fields.h"

#include <platform/shared/text_case.h>

#include <algorithm>
#include <cstring>

namespace ftpcore::listing {

bool wordAt(const char* text, int length, int position, std::string_view word) {
  if (position < 0 || position + int(word.size()) > length) return false;
  return platform::equalsIgnoreCase(std::string_view(text + position, word.size()), word);
}

int findWord(const char* text, int length, std::string_view word, int from) {
  for (int i = std::max(from, 0); i + int(word.size()) <= length; ++i)
    if (wordAt(text, length, i, word)) return i;
  return -1;
}

int findChar(const char* text, int length, char c, int from) {
  for (int i = std::max(from, 0); i < length; ++i)
    if (text[i] == c) return i;
  return -1;
}

void copyField(char* out, size_t capacity, const char* text, int length, int start, int count) {
  int n = 0;
  if (start >= 0 && start < length) n = std::min({count, length - start, int(capacity) - 1});
  if (n > 0) std::memcpy(out, text + start, size_t(n));
  out[std::max(n, 0)] = '\0';
}

void copyPadded(char* out, size_t capacity, const char* text, int length, int start, int count) {
  const int padded = std::clamp(count, 0, int(capacity) - 1);
  std::memset(out, ' ', size_t(padded));
  out[padded] = '\0';
  if (start >= 0 && start < length) {
    int n = std::min(padded, length - start);
    std::memcpy(out, text + start, size_t(n));
  }
}

void dropTrailingSpaces(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

bool onlySpaces(const char* text) {
  for (; *text; ++text)
    if (*text != ' ') return false;
  return true;
}

uint64_t decimalValue(const char* text) {
  constexpr uint64_t kSaturated = ~uint64_t(0);
  while (*text == ' ') ++text;
  uint64_t value = 0;
  for (; *text; ++text) {
    if (*text < '0' || *text > '9') return 0;
    const uint64_t digit = uint64_t(*text - '0');
    value = value > (kSaturated - digit) / 10 ? kSaturated : value * 10 + digit;
  }
  return value;
}

void storeSize(FTPDIRENTRY& entry, uint64_t size) {
  constexpr uint64_t kLargest = 0xFFFFFFFFu;
  entry.size = DWORD(size > kLargest ? kLargest : size);
  if (size > kLargest) entry.flags2 |= FTPDIR2_LARGE;
}

DWORD numberInColumns(const char* text, int length, int first, int last) {
  int i = std::max(first - 1, 0);
  const int end = std::min(last, length);
  while (i < end && text[i] == ' ') ++i;
  DWORD value = 0;
  for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + DWORD(text[i] - '0');
  return value;
}

namespace {
int digit(const char* text, int length, int position) {
  char c = charAt(text, length, position);
  return c >= '0' && c <= '9' ? c - '0' : 0;
}
}  // namespace

int twoDigits(const char* text, int length, int position) {
  return digit(text, length, position) * 10 + digit(text, length, position + 1);
}

int fourDigits(const char* text, int length, int position) {
  return twoDigits(text, length, position) * 100 + twoDigits(text, length, position + 2);
}

bool readableNumber(const char* text, int length, int position, int count) {
  bool digits = false;
  for (int i = position; i < position + count; ++i) {
    if (i < 0 || i >= length) return false;
    const char c = text[i];
    if (c >= '0' && c <= '9') digits = true;
    else if (c != ' ' || digits) return false;
  }
  return digits;
}

int yearFromTwoDigits(int twoDigitYear) { return twoDigitYear < 80 ? twoDigitYear + 100 : twoDigitYear; }

bool sameText(const char* a, std::string_view b) { return platform::equalsIgnoreCase(a, b); }

}  // namespace ftpcore::listing
