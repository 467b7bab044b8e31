#include "settings/scrambled_password.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "settings/scramblers.h"

namespace ftpcore {

namespace {

// 0, 0xFF and the escape byte itself travel as the escape and a letter.
constexpr BYTE kEscape = 0xDC;
constexpr BYTE kEscapedZero = 'A', kEscapedFF = 'B', kEscapedEscape = 'C';
// The text's bytes: the escaped block's last 15 bytes, the password length,
// the key (left unscrambled), then the rest of the escaped block.
constexpr size_t kMovedTail = 15;
constexpr size_t kLengthPosition = kMovedTail;
constexpr size_t kKeyPosition = kMovedTail + 1;
constexpr size_t kMaxPairs = 156;

constexpr char kDigits[] = "0123456789ABCDEF";

std::vector<BYTE> escape(const ClearBlock& block) {
  std::vector<BYTE> out;
  for (BYTE b : block.bytes) {
    if (b == 0 || b == 0xFF || b == kEscape) {
      out.push_back(kEscape);
      out.push_back(b == 0 ? kEscapedZero : b == 0xFF ? kEscapedFF : kEscapedEscape);
    } else {
      out.push_back(b);
    }
  }
  return out;
}

BYTE unescaped(BYTE code) {
  return code == kEscapedZero ? 0 : code == kEscapedFF ? 0xFF : code == kEscapedEscape ? kEscape : code;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::vector<BYTE> hexBytes(std::string_view text) {
  std::vector<BYTE> bytes;
  for (size_t i = 0; i + 1 < text.size() && bytes.size() < kMaxPairs; i += 2) {
    int high = hexValue(text[i]), low = hexValue(text[i + 1]);
    if (high < 0 || low < 0) break;
    bytes.push_back(BYTE(high * 16 + low));
  }
  return bytes;
}

}  // namespace

ClearBlock buildClearBlock(const BYTE localAddress[4], const BYTE serverClock[6], std::string_view password, BYTE key) {
  ClearBlock block{};
  size_t length = std::min(password.size(), kScrambledPasswordMax);
  std::memcpy(block.bytes + kClearAddress, localAddress, 4);
  std::memcpy(block.bytes + kClearClock, serverClock, 6);
  block.bytes[kClearSender] = kSenderThisClient;
  std::memcpy(block.bytes + kClearPassword, password.data(), length);
  padPassword(block.bytes + kClearPassword, length, key);
  bool noAddress = !localAddress[0] && !localAddress[1] && !localAddress[2] && !localAddress[3];
  block.bytes[kClearNoAddress] = noAddress ? 1 : 0;
  // The tail carries nothing; printable filler keeps the escaped text short.
  std::memset(block.bytes + kClearFiller, ' ', kClearBlockSize - kClearFiller);
  return block;
}

std::string writeScrambledPassword(const ClearBlock& block, size_t passwordLength, BYTE key) {
  std::vector<BYTE> escaped = escape(block);
  std::vector<BYTE> data(escaped.end() - kMovedTail, escaped.end());
  data.push_back(BYTE(passwordLength));
  data.push_back(key);
  data.insert(data.end(), escaped.begin(), escaped.end() - kMovedTail);
  scrambleBytes(data.data(), data.size(), key);
  data[kKeyPosition] = key;
  std::string text;
  for (BYTE b : data) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

ClearBlock readScrambledPassword(std::string_view text) {
  ClearBlock block{};
  std::vector<BYTE> bytes = hexBytes(text);
  if (bytes.size() <= kKeyPosition) return block;
  BYTE key = bytes[kKeyPosition];
  unscrambleBytes(bytes.data(), bytes.size(), key);
  BYTE length = bytes[kLengthPosition];
  // The moved tail belongs behind the bytes after the key.
  std::vector<BYTE> escaped(bytes.begin() + kKeyPosition + 1, bytes.end());
  escaped.insert(escaped.end(), bytes.begin(), bytes.begin() + kMovedTail);
  size_t out = 0;
  for (size_t i = 0; i < escaped.size() && out < kClearBlockSize; ++i) {
    BYTE b = escaped[i];
    if (b == kEscape && i + 1 < escaped.size()) b = unescaped(escaped[++i]);
    block.bytes[out++] = b;
  }
  if (length < kClearPasswordField) block.bytes[kClearPassword + length] = 0;
  return block;
}

}  // namespace ftpcore
