#include "login/scrambled_password.h"

#include <platform/kernel.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "settings/scramblers.h"

namespace ftpcore::login {

namespace {

constexpr BYTE kEscape = 0xDC;
constexpr size_t kMovedTail = 15;
constexpr size_t kKeyPosition = 16;
constexpr size_t kMaxPairs = 156;
constexpr size_t kPasswordOffset = 12;
constexpr size_t kPasswordField = 32;

std::vector<BYTE> escape(const ClearBlock& block) {
  std::vector<BYTE> out;
  for (BYTE b : block.bytes) {
    if (b == 0 || b == 0xFF || b == kEscape) {
      out.push_back(kEscape);
      out.push_back(b == 0 ? 'A' : b == 0xFF ? 'B' : 'C');
    } else {
      out.push_back(b);
    }
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

ClearBlock buildClearBlock(const BYTE localAddress[4], const BYTE serverClock[6], std::string_view password,
                           BYTE key) {
  ClearBlock block{};
  size_t length = std::min(password.size(), kScrambledPasswordMax);
  std::memcpy(block.bytes, localAddress, 4);
  std::memcpy(block.bytes + 4, serverClock, 6);
  block.bytes[10] = 4;
  std::memcpy(block.bytes + kPasswordOffset, password.data(), length);
  padPassword(block.bytes + kPasswordOffset, length, key);
  bool noAddress = !localAddress[0] && !localAddress[1] && !localAddress[2] && !localAddress[3];
  block.bytes[44] = noAddress ? 1 : 0;
  // The tail carries nothing; printable filler keeps the escaped text short.
  std::memset(block.bytes + 47, ' ', kClearBlockSize - 47);
  return block;
}

std::string scramblePassword(const BYTE localAddress[4], const BYTE serverClock[6], std::string_view password) {
  BYTE key = LOBYTE(GetTickCount());
  ClearBlock block = buildClearBlock(localAddress, serverClock, password, key);
  std::vector<BYTE> escaped = escape(block);
  std::vector<BYTE> data(escaped.end() - kMovedTail, escaped.end());
  data.push_back(BYTE(std::min(password.size(), kScrambledPasswordMax)));
  data.push_back(key);
  data.insert(data.end(), escaped.begin(), escaped.end() - kMovedTail);
  scrambleBytes(data.data(), data.size(), key);
  data[kKeyPosition] = key;
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (BYTE b : data) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  std::fill(block.bytes, block.bytes + kClearBlockSize, 0);
  return text;
}

ClearBlock readScrambledPassword(std::string_view text) {
  ClearBlock block{};
  std::vector<BYTE> data;
  for (size_t i = 0; i + 1 < text.size() && data.size() < kMaxPairs; i += 2)
    data.push_back(BYTE(hexValue(text[i]) << 4 | hexValue(text[i + 1])));
  if (data.size() <= kKeyPosition) return block;
  BYTE key = data[kKeyPosition];
  unscrambleBytes(data.data(), data.size(), key);
  BYTE length = data[kMovedTail];
  std::vector<BYTE> escaped(data.begin() + kKeyPosition + 1, data.end());
  size_t tail = std::min(kMovedTail, data.size());
  escaped.insert(escaped.end(), data.begin(), data.begin() + long(tail));
  size_t out = 0;
  for (size_t i = 0; i < escaped.size() && out < kClearBlockSize; ++i) {
    BYTE b = escaped[i];
    if (b == kEscape && i + 1 < escaped.size()) {
      BYTE next = escaped[++i];
      b = next == 'A' ? 0 : next == 'B' ? 0xFF : next == 'C' ? kEscape : next;
    }
    block.bytes[out++] = b;
  }
  if (length < kPasswordField) block.bytes[kPasswordOffset + length] = 0;
  return block;
}

}  // namespace ftpcore::login
