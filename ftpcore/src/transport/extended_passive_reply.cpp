// Reading the EPSV reply (see extended_passive_reply.h).
#include "transport/extended_passive_reply.h"

#include <cstring>

namespace ftpcore {

namespace {

constexpr char kLowestDelimiter = 33, kHighestDelimiter = 126;
constexpr int kLongestPort = 5;
constexpr long kHighestPort = 65535;

}  // namespace

bool readExtendedPassiveReply(const char* reply, WORD* port) {
  // "2290" is another code, not a 229 with more text.
  if (!reply || std::strncmp(reply, "229", 3) != 0 || (reply[3] >= '0' && reply[3] <= '9')) return false;
  const char* open = std::strchr(reply + 3, '(');
  if (!open) return false;
  char d = open[1];
  if (d < kLowestDelimiter || d > kHighestDelimiter || (d >= '0' && d <= '9')) return false;
  if (open[2] != d || open[3] != d) return false;
  const char* at = open + 4;
  long value = 0;
  int digits = 0;
  while (*at >= '0' && *at <= '9') {
    if (++digits > kLongestPort) return false;
    value = value * 10 + (*at++ - '0');
  }
  if (!digits || value < 1 || value > kHighestPort) return false;
  if (at[0] != d || at[1] != ')') return false;
  *port = WORD(value);
  return true;
}

}  // namespace ftpcore
