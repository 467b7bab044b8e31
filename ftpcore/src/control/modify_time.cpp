#include "control/modify_time.h"

#include <cstring>
#include <ctime>
#include <string>

#include "control/control_channel.h"
#include "session/result_codes.h"
#include "session/server_features.h"

namespace ftpcore {

namespace {

constexpr char kFileStatusCode[] = "213 ";
constexpr int kStampDigits = 14;  // YYYYMMDDHHMMSS
constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 2107;
constexpr int kTmYearBase = 1900;

struct Field {
  int offset, digits, lowest, highest;
};

// Year, month, day, hour, minute, second; 60 for a leap second.
constexpr Field kFields[] = {
    {0, 4, kFirstDosYear, kLastDosYear}, {4, 2, 1, 12}, {6, 2, 1, 31}, {8, 2, 0, 23}, {10, 2, 0, 59}, {12, 2, 0, 60}};

bool readNumber(const char* at, int digits, int* value) {
  int number = 0;
  for (int i = 0; i < digits; ++i) {
    if (at[i] < '0' || at[i] > '9') return false;
    number = number * 10 + (at[i] - '0');
  }
  *value = number;
  return true;
}

}  // namespace

bool readModifyTimeReply(const char* reply, FILEDATE* localDate) {
  if (!reply || std::strncmp(reply, kFileStatusCode, 4) != 0) return false;
  const char* stamp = reply + 4;
  int values[6];
  for (int i = 0; i < 6; ++i) {
    const Field& f = kFields[i];
    if (!readNumber(stamp + f.offset, f.digits, &values[i]) || values[i] < f.lowest || values[i] > f.highest)
      return false;
  }
  const char* rest = stamp + kStampDigits;
  if (*rest == '.') {
    ++rest;
    if (*rest < '0' || *rest > '9') return false;
    while (*rest >= '0' && *rest <= '9') ++rest;
  }
  while (*rest == ' ') ++rest;
  if (*rest) return false;
  std::tm utc{};
  utc.tm_year = values[0] - kTmYearBase;
  utc.tm_mon = values[1] - 1;
  utc.tm_mday = values[2];
  utc.tm_hour = values[3];
  utc.tm_min = values[4];
  utc.tm_sec = values[5];
  const std::time_t when = timegm(&utc);
  std::tm local{};
  if (when == std::time_t(-1) || !localtime_r(&when, &local)) return false;
  // A day past the month's end (Feb 31) moves on in timegm: refused.
  if (utc.tm_mday != values[2]) return false;
  const int year = local.tm_year + kTmYearBase;
  if (year < kFirstDosYear || year > kLastDosYear) return false;
  localDate->day = BYTE(local.tm_mday);
  localDate->month = BYTE(local.tm_mon + 1);
  localDate->year = BYTE(local.tm_year);
  localDate->second = BYTE(local.tm_sec);
  localDate->minute = BYTE(local.tm_min);
  localDate->hour = BYTE(local.tm_hour);
  return true;
}

bool serverDatesKept(const Session& s) {
  return s.serverDatesKept && !s.sizeAndDateOff && serverOffers(s, kFeatureMdtm);
}

short askModifyTime(Session& s, FTPSETTINGS* settings, const char* serverName, FTPNOTIFY* notify, bool* known,
                    FILEDATE* localDate) {
  *known = false;
  std::string command = std::string("MDTM ") + serverName + "\r";
  short result = exchangeCommand(s, settings, command.c_str(), nullptr, 0, notify, 0);
  if (result != kOk) return result;
  *known = readModifyTimeReply(s.replyLine, localDate);
  return kOk;
}

}  // namespace ftpcore
