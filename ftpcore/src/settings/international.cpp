#include "settings/international.h"

#include <platform/kernel.h>

namespace ftpcore::settings {
namespace {

std::string profileText(const char* key, const char* fallback, int capacity) {
  char buffer[32];
  GetProfileString("intl", key, fallback, buffer, std::min<int>(capacity, int(sizeof buffer)));
  return buffer;
}

}  // namespace

International readInternational() {
  International intl;
  intl.timeSeparator = profileText("sTime", ":", 2);
  intl.decimalSeparator = profileText("sDecimal", ".", 2);
  intl.morning = profileText("s1159", "", 8);
  intl.evening = profileText("s2359", "", 8);
  intl.twentyFourHour = int(GetProfileInt("intl", "iTime", 1));
  intl.hourLeadingZero = int(GetProfileInt("intl", "iTLZero", 1));
  intl.decimalDigits = int(GetProfileInt("intl", "iDigits", 2));
  return intl;
}

}  // namespace ftpcore::settings
