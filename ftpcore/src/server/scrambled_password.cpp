// Reading back the scrambled password text that the engine's own client
// sends to its own server, and checking it against this connection.
#include <cstdio>
#include <cstring>
#include <vector>

#include "server/login.h"
#include "settings/scramblers.h"

namespace ftpcore::server {

namespace {

constexpr size_t kBlock = 78;
constexpr size_t kMaxPairs = 156;
constexpr size_t kKeyAt = 16;
constexpr size_t kLeading = 15;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::vector<BYTE> hexBytes(const std::string& text) {
  std::vector<BYTE> bytes;
  for (size_t i = 0; i + 1 < text.size() && bytes.size() < kMaxPairs; i += 2) {
    int high = hexValue(text[i]), low = hexValue(text[i + 1]);
    if (high < 0 || low < 0) break;
    bytes.push_back(BYTE(high * 16 + low));
  }
  return bytes;
}

}  // namespace

ClearBlock readScrambledPassword(const std::string& text) {
  ClearBlock block{};
  std::vector<BYTE> bytes = hexBytes(text);
  if (bytes.size() <= kKeyAt) return block;
  BYTE key = bytes[kKeyAt];
  unscrambleBytes(bytes.data(), bytes.size(), key);
  BYTE length = bytes[kLeading];
  // The 15 leading bytes belong behind the ones after the key.
  std::vector<BYTE> escaped(bytes.begin() + kKeyAt + 1, bytes.end());
  escaped.insert(escaped.end(), bytes.begin(), bytes.begin() + kLeading);
  size_t out = 0;
  for (size_t i = 0; i < escaped.size() && out < kBlock; ++i) {
    BYTE b = escaped[i];
    if (b == 0xDC && i + 1 < escaped.size()) {
      BYTE code = escaped[++i];
      b = code == 'A' ? 0 : code == 'B' ? 0xFF : code == 'C' ? 0xDC : code;
    }
    block.bytes[out++] = b;
  }
  if (length < 32) block.bytes[12 + length] = 0;
  return block;
}

bool scrambledPasswordMatches(const ServerSession& s, const std::string& text, const std::string& stored) {
  ClearBlock block = readScrambledPassword(text);
  BYTE address[4];
  std::memcpy(address, block.bytes, 4);
  bool unknown = address[0] == 0 && address[1] == 0 && address[2] == 0 && address[3] == 0;
  bool clientDidNotKnow = (block.bytes[10] == 1 || (block.bytes[44] & 1)) && block.bytes[11] == 0;
  if (unknown && clientDidNotKnow) std::memcpy(address, s.clientAddress, 4);
  if (std::memcmp(address, s.clientAddress, 4) != 0) return false;
  if (std::memcmp(block.bytes + 4, s.greetingClock, 6) != 0) return false;
  char password[33] = "";
  std::memcpy(password, block.bytes + 12, 32);
  return !stored.empty() && sameTextIgnoringCase(password, stored);
}


}  // namespace ftpcore::server
