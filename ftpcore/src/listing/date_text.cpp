#include "listing/date_text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ftpcore::listing {

namespace {

void appendNumber(std::string& out, int value, bool leadingZero) {
  const int tens = value / 10 % 10;
  if (tens != 0 || leadingZero) out += char('0' + tens);
  out += char('0' + value % 10);
}

void appendYear(std::string& out, const PcDateFormat& f, int sinceNineteenHundred) {
  if (f.fourDigitYear) appendNumber(out, 19 + sinceNineteenHundred / 100, true);
  appendNumber(out, sinceNineteenHundred % 100, true);
}

void appendField(std::string& out, const PcDateFormat& f, const FILEDATE& d, char field) {
  if (field == 'Y') appendYear(out, f, d.year);
  if (field == 'M') appendNumber(out, d.month, f.twoDigitMonth);
  if (field == 'D') appendNumber(out, d.day, f.twoDigitDay);
}

std::string timeOfDay(const PcDateFormat& f, bool pad, const FILEDATE& d) {
  int hour = d.hour;
  const char* suffix = f.afternoon;
  if (!f.clock24) {
    suffix = hour < 12 ? f.morning : f.afternoon;
    hour = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
  }
  std::string out;
  const int tens = hour / 10 % 10;
  if (tens != 0 || f.hourLeadingZero) out += char('0' + tens);
  else if (pad) out += ' ';
  out += char('0' + hour % 10);
  if (f.timeSeparator) out += f.timeSeparator;
  appendNumber(out, d.minute, true);
  out.append(suffix, strnlen(suffix, sizeof f.afternoon));
  return out.substr(0, kTimeTextRoom - 1);
}

}  // namespace

void fillInDate(const PcDateFormat& f, bool pad, const FILEDATE& date, char* dateText, char* timeText) {
  static constexpr const char* kOrders[4] = {"MDY", "YMD", "DMY", "MDY"};
  const char* order = kOrders[f.order <= 3 ? f.order : 0];
  std::string text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && f.dateSeparator) text += f.dateSeparator;
    appendField(text, f, date, order[i]);
  }
  if (pad) text.resize(std::max(text.size(), size_t(f.fourDigitYear ? 10 : 8)), ' ');
  text.resize(std::min(text.size(), kDateTextRoom - 1));
  std::memcpy(dateText, text.c_str(), text.size() + 1);
  const std::string time = (date.second & kDateNoTime) ? std::string() : timeOfDay(f, pad, date);
  std::memcpy(timeText, time.c_str(), time.size() + 1);
}

}  // namespace ftpcore::listing
