#include "settings/scramblers.h"
#include <algorithm>

#include <array>
#include <cstring>

#include <platform/kernel.h>

namespace ftpcore {
namespace {

// The rotation counts are a key: they come from qftp.ini
// ([FTP Scrambler] Rotations, 32 digits 0..7) and default to this table,
// which the client, its settings files and its server share.
constexpr char kDefaultRotations[] = "35162704615273041637250147362514";

std::array<BYTE, 32> rotations() {
  char text[64];
  GetPrivateProfileString("FTP Scrambler", "Rotations", kDefaultRotations, text, sizeof text, "qftp.ini");
  std::array<BYTE, 32> table{};
  bool valid = std::strlen(text) == 32;
  for (size_t i = 0; valid && i < 32; ++i) valid = text[i] >= '0' && text[i] <= '7';
  const char* source = valid ? text : kDefaultRotations;
  for (size_t i = 0; i < 32; ++i) table[i] = BYTE(source[i] - '0');
  return table;
}

BYTE rotateRight(BYTE value, int count) { return count ? BYTE((value >> count) | (value << (8 - count))) : value; }
BYTE rotateLeft(BYTE value, int count) { return count ? BYTE((value << count) | (value >> (8 - count))) : value; }

// Ten digits, then six letters that are not hexadecimal digits.
constexpr char kDigitAlphabet[] = "0123456789GHKMPR";

int digitValue(char c) {
  const char* found = std::strchr(kDigitAlphabet, c);
  return c && found ? int(found - kDigitAlphabet) : -1;
}

}  // namespace

void scrambleBytes(BYTE* data, size_t count, BYTE key) {
  auto table = rotations();
  for (size_t i = 0; i < count; ++i) data[i] = rotateRight(data[i], table[(key + 1 + i) % 32]);
}

void unscrambleBytes(BYTE* data, size_t count, BYTE key) {
  auto table = rotations();
  for (size_t i = 0; i < count; ++i) data[i] = rotateLeft(data[i], table[(key + 1 + i) % 32]);
}

void padPassword(BYTE* block32, size_t length, BYTE key) {
  for (size_t i = length; i < 32; ++i) {
    DWORD r = GetTickCount();
    block32[i] = BYTE(32 + DWORD(key * r * DWORD(i)) % 95);
  }
}

std::string encodeStoredPassword(std::string_view password, size_t split) {
  BYTE key = LOBYTE(GetTickCount());
  size_t length = password.size();
  size_t n = std::max<size_t>(length, 32);
  std::vector<BYTE> padded(n);
  std::memcpy(padded.data(), password.data(), length);
  padPassword(padded.data(), std::min<size_t>(length, 32), key);

  std::vector<BYTE> block;
  block.insert(block.end(), padded.end() - long(split), padded.end());
  block.push_back(BYTE(length));
  block.push_back(key);
  block.insert(block.end(), padded.begin(), padded.end() - long(split));
  scrambleBytes(block.data(), block.size(), key);
  block[split + 1] = key;

  std::string text;
  for (BYTE b : block) {
    text += kDigitAlphabet[b >> 4];
    text += kDigitAlphabet[b & 0x0F];
  }
  return text;
}

std::string decodeStoredPassword(std::string_view stored, size_t split) {
  stored = stored.substr(0, 132);
  std::vector<BYTE> block;
  for (size_t i = 0; i + 1 < stored.size(); i += 2) {
    int high = digitValue(stored[i]), low = digitValue(stored[i + 1]);
    if (high < 0 || low < 0) return {};
    block.push_back(BYTE(high << 4 | low));
  }
  if (block.size() < split + 3) return {};
  BYTE key = block[split + 1];
  unscrambleBytes(block.data(), block.size(), key);
  size_t length = block[split];
  if (length > 64) return {};
  std::string text(block.begin() + long(split) + 2, block.end());
  text.append(block.begin(), block.begin() + long(split));
  return text.substr(0, length);
}

}  // namespace ftpcore
