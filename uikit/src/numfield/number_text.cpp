#include "numfield/number_text.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace uikit {

bool readNumber(const char* text, bool isSigned, LONG& value) {
  if (!text) return false;
  bool negative = false;
  if (isSigned && (*text == '-' || *text == '+')) negative = *text++ == '-';
  if (!*text) {
    if (negative) return false;  // a sign alone is no number
    value = 0;
    return true;
  }
  int64_t magnitude = 0;
  constexpr int64_t kCeiling = int64_t(UINT32_MAX) + 1;
  for (; *text; ++text) {
    if (*text < '0' || *text > '9') return false;
    magnitude = std::min(kCeiling, magnitude * 10 + (*text - '0'));
  }
  int64_t result = negative ? -magnitude : magnitude;
  value = LONG(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
  return true;
}

LONG clampNumber(LONG value, LONG low, LONG high) {
  if (low > high) std::swap(low, high);
  return std::clamp(value, low, high);
}

}  // namespace uikit
