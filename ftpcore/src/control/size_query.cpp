#include "control/size_query.h"

#include <cstring>
#include <string>

#include "control/control_channel.h"
#include "session/result_codes.h"
#include "session/server_features.h"

namespace ftpcore {

namespace {
constexpr char kFileStatusCode[] = "213 ";
constexpr int kMostSizeDigits = 20;  // 2^64 has 20 digits
}  // namespace

bool readSizeReply(const char* reply, uint64_t* size) {
  if (!reply || std::strncmp(reply, kFileStatusCode, 4) != 0) return false;
  const char* at = reply + 4;
  uint64_t value = 0;
  int digits = 0;
  for (; *at >= '0' && *at <= '9'; ++at) {
    if (++digits > kMostSizeDigits) return false;
    const uint64_t digit = uint64_t(*at - '0');
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  while (*at == ' ') ++at;
  if (digits == 0 || *at) return false;
  *size = value;
  return true;
}

bool sizeQueryAllowed(const Session& s) { return !s.sizeAndDateOff && serverOffers(s, kFeatureSize); }

short askServerSize(Session& s, FTPSETTINGS* settings, const char* serverName, FTPNOTIFY* notify, bool* known,
                    uint64_t* size) {
  *known = false;
  std::string command = std::string("SIZE ") + serverName + "\r";
  short result = exchangeCommand(s, settings, command.c_str(), nullptr, 0, notify, 0);
  if (result != kOk) return result;
  *known = readSizeReply(s.replyLine, size);
  return kOk;
}

}  // namespace ftpcore
