// ANSI (code page 1252) to and from the host's UTF-8.
#include <platform/codepages.h>

#include <cstdint>

namespace {

// Code points of the bytes 0x80..0x9F in code page 1252 (0 = unassigned);
// every other byte is its own code point.
constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
constexpr BYTE kFirstHigh = 0x80;
constexpr BYTE kLastHigh = 0x9F;
constexpr uint32_t kNoCodePoint = 0xFFFFFFFF;

// The lengths UTF-8 allows, and the least code point each may carry.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}
constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};

// Reads one code point at `*at`, stepping past it (or past one bad byte).
uint32_t readCodePoint(const unsigned char** at) {
  const unsigned char* p = *at;
  int length = sequenceLength(*p);
  if (length == 0) {
    ++*at;
    return kNoCodePoint;
  }
  uint32_t value = length == 1 ? *p : (*p & (0xFF >> (length + 1)));
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) {  // cut short (a NUL ends it too)
      *at = p + i;
      return kNoCodePoint;
    }
    value = (value << 6) | (p[i] & 0x3F);
  }
  *at = p + length;
  bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (value < kLeast[length] || value > 0x10FFFF || surrogate) return kNoCodePoint;
  return value;
}

int encode(uint32_t value, char* out) {
  if (value < 0x80) {
    out[0] = char(value);
    return 1;
  }
  if (value < 0x800) {
    out[0] = char(0xC0 | (value >> 6));
    out[1] = char(0x80 | (value & 0x3F));
    return 2;
  }
  out[0] = char(0xE0 | (value >> 12));
  out[1] = char(0x80 | ((value >> 6) & 0x3F));
  out[2] = char(0x80 | (value & 0x3F));
  return 3;
}

}  // namespace

PLATFORM_API DWORD PlatformAnsiCodePoint(BYTE ansi) {
  return ansi >= kFirstHigh && ansi <= kLastHigh ? kHigh[ansi - kFirstHigh] : ansi;
}

PLATFORM_API int PlatformAnsiFromCodePoint(DWORD codePoint) {
  if (codePoint == 0 || codePoint > 0xFFFF) return codePoint == 0 ? 0 : -1;
  if (codePoint < kFirstHigh || (codePoint > kLastHigh && codePoint <= 0xFF)) return int(codePoint);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == codePoint) return kFirstHigh + i;
  return -1;
}

PLATFORM_API int PlatformUtf8ToAnsi(LPCSTR utf8, LPSTR ansi, int capacity) {
  if (!ansi || capacity <= 0) return 0;
  int written = 0;
  const auto* at = reinterpret_cast<const unsigned char*>(utf8 ? utf8 : "");
  while (*at && written < capacity - 1) {
    int byte = PlatformAnsiFromCodePoint(readCodePoint(&at));
    if (byte > 0) ansi[written++] = char(byte);
  }
  ansi[written] = '\0';
  return written;
}

PLATFORM_API int PlatformAnsiToUtf8(LPCSTR ansi, LPSTR utf8, int capacity) {
  if (!utf8 || capacity <= 0) return 0;
  int written = 0;
  for (const auto* at = reinterpret_cast<const unsigned char*>(ansi ? ansi : ""); *at; ++at) {
    DWORD value = PlatformAnsiCodePoint(*at);
    if (value == 0) continue;  // unassigned in 1252
    char bytes[3];
    int length = encode(value, bytes);
    if (written + length > capacity - 1) break;  // never half a character
    for (int i = 0; i < length; ++i) utf8[written++] = bytes[i];
  }
  utf8[written] = '\0';
  return written;
}
