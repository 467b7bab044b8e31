// The international settings of the system profile that value texts use.
#pragma once

#include <string>

namespace ftpcore::settings {

struct International {
  std::string timeSeparator = ":";
  std::string decimalSeparator = ".";
  std::string morning;  // s1159
  std::string evening;  // s2359
  int twentyFourHour = 1;
  int hourLeadingZero = 1;
  int decimalDigits = 2;
};

International readInternational();

}  // namespace ftpcore::settings
