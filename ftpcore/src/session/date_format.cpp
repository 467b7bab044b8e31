// FTPINITDATEFORMAT: the date, time and number conventions of [intl].
#include <platform/kernel.h>

#include <cctype>
#include <cstring>

#include "session/session.h"

using namespace ftpcore;

namespace {

void readSeparator(const char* key, const char* fallback, char out[2]) {
  char value[2] = "";
  GetProfileString("intl", key, fallback, value, sizeof value);
  out[0] = value[0];
  out[1] = 0;
}

void readPicture(DateFormat& f) {
  char fallback[8] = "M/d/yy";
  fallback[1] = fallback[3] = f.dateSeparator[0] ? f.dateSeparator[0] : '/';
  char picture[20] = "";
  GetProfileString("intl", "sShortDate", fallback, picture, sizeof picture);
  for (char& c : picture) c = char(std::toupper(static_cast<unsigned char>(c)));
  f.dateOrder = picture[0] == 'D' ? 2 : picture[0] == 'M' ? 3 : 1;
  f.fourDigitYear = f.twoDigitMonth = f.twoDigitDay = 0;
  size_t length = std::strlen(picture);
  for (size_t i = 0; i < 10 && i < length; ++i) {
    if (i + 2 < length && picture[i] == 'Y' && picture[i + 1] == 'Y' && picture[i + 2] == 'Y') f.fourDigitYear = 1;
    if (i + 1 < length && picture[i] == 'M' && picture[i + 1] == 'M') f.twoDigitMonth = 1;
    if (i + 1 < length && picture[i] == 'D' && picture[i + 1] == 'D') f.twoDigitDay = 1;
  }
}

}  // namespace

FTPCORE_API void FTPINITDATEFORMAT(FTPHANDLE handle) {
  Session* s = findSession(handle);
  if (!s) return;
  DateFormat& f = s->dateFormat;
  readSeparator("sDate", "/", f.dateSeparator);
  readSeparator("sTime", ":", f.timeSeparator);
  readSeparator("sDecimal", ".", f.decimalSeparator);
  std::memcpy(f.decimalCopy, f.decimalSeparator, 2);
  readPicture(f);
  GetProfileString("intl", "s1159", "", f.morningSuffix, sizeof f.morningSuffix);
  GetProfileString("intl", "s2359", "", f.afternoonSuffix, sizeof f.afternoonSuffix);
  f.clock24 = WORD(GetProfileInt("intl", "iTime", 1));
  f.hourLeadingZero = WORD(GetProfileInt("intl", "iTLZero", 1));
  f.leadingZero = WORD(GetProfileInt("intl", "iLZero", 1));
  f.decimalDigits = WORD(GetProfileInt("intl", "iDigits", 2));
}
