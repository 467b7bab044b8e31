#include "transport/passive_reply.h"

#include <cctype>
#include <cstring>

namespace ftpcore {

namespace {

constexpr char kPassiveCode[] = "227";
constexpr int kNumbersInReply = 6;
constexpr int kMostDigits = 3;
constexpr int kLargestByte = 255;
// How far after the code the numbers may begin: a reply line is short,
// and a server that pads it without end is not looked through.
constexpr int kSearchLimit = 200;

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// One number of at most three digits and at most 255; `at` moves past it.
bool readByte(const char*& at, int* value) {
  int digits = 0;
  int number = 0;
  while (isDigit(*at)) {
    if (++digits > kMostDigits) return false;
    number = number * 10 + (*at++ - '0');
  }
  if (digits == 0 || number > kLargestByte) return false;
  *value = number;
  return true;
}

}  // namespace

bool readPassiveReply(const char* reply, const BYTE controlPeer[4], PassiveTarget* target) {
  if (!reply || std::strncmp(reply, kPassiveCode, 3) != 0 || isDigit(reply[3])) return false;
  // The numbers start at the first digit after the code: servers word the
  // text around them differently, and some leave out the parentheses.
  const char* at = reply + 3;
  for (int searched = 0; *at && !isDigit(*at); ++at)
    if (++searched > kSearchLimit) return false;
  int numbers[kNumbersInReply];
  for (int i = 0; i < kNumbersInReply; ++i) {
    if (i > 0 && *at++ != ',') return false;
    if (!readByte(at, &numbers[i])) return false;
  }
  WORD port = WORD(numbers[4] << 8 | numbers[5]);
  if (port == 0) return false;
  BYTE named[4];
  for (int i = 0; i < 4; ++i) named[i] = BYTE(numbers[i]);
  // Only the host the control connection reached is ever connected to: a
  // server behind NAT names its private address, and a hostile one names
  // a third host to make us open a connection there for it.
  target->replaced = std::memcmp(named, controlPeer, 4) != 0;
  std::memcpy(target->host, controlPeer, 4);
  target->port = port;
  return true;
}

}  // namespace ftpcore
