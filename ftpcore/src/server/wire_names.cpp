// UTF-8 names on the wire and the engine's ANSI text.
#include "server/wire_names.h"

#include <platform/codepages.h>

#include <cstdint>

namespace ftpcore::server {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kLastCodePoint = 0x10FFFF;
constexpr uint32_t kSurrogateFirst = 0xD800, kSurrogateLast = 0xDFFF;

bool isAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point that starts at text[at], advancing `at`; false for any
// sequence that is not the one shortest encoding of a scalar value.
bool decodeOne(const std::string& text, size_t& at, uint32_t* codePoint) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t length = 0;
  uint32_t value = 0, smallest = 0;
  if (lead < 0x80) length = 1, value = lead;
  else if ((lead & 0xE0) == 0xC0) length = 2, value = lead & 0x1F, smallest = 0x80;
  else if ((lead & 0xF0) == 0xE0) length = 3, value = lead & 0x0F, smallest = 0x800;
  else if ((lead & 0xF8) == 0xF0) length = 4, value = lead & 0x07, smallest = 0x10000;
  else return false;
  if (text.size() - at < length) return false;
  for (size_t i = 1; i < length; ++i) {
    unsigned char next = static_cast<unsigned char>(text[at + i]);
    if (!isContinuation(next)) return false;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < smallest || value > kLastCodePoint || (value >= kSurrogateFirst && value <= kSurrogateLast)) return false;
  at += length;
  *codePoint = value;
  return true;
}

void appendUtf8(std::string& out, uint32_t value) {
  if (value < 0x80) {
    out += char(value);
  } else if (value < 0x800) {
    out += char(0xC0 | (value >> 6));
    out += char(0x80 | (value & 0x3F));
  } else {
    out += char(0xE0 | (value >> 12));
    out += char(0x80 | ((value >> 6) & 0x3F));
    out += char(0x80 | (value & 0x3F));
  }
}

}  // namespace

WireName nameFromWire(const ServerSession& s, const std::string& wire, std::string* ansi) {
  if (!s.utf8Names || isAscii(wire)) {
    *ansi = wire;
    return WireName::ok;
  }
  std::string out;
  bool missing = false;
  for (size_t at = 0; at < wire.size();) {
    uint32_t codePoint = 0;
    if (!decodeOne(wire, at, &codePoint)) return WireName::notUtf8;
    int byte = codePoint < 0x80 ? int(codePoint) : PlatformAnsiFromCodePoint(codePoint);
    if (byte < 0) missing = true;
    else out += char(byte);
  }
  // Malformed input anywhere wins over a missing character, so that a
  // client learns what is wrong with the bytes before the name.
  if (missing) return WireName::notAnsi;
  *ansi = out;
  return WireName::ok;
}

std::string textToWire(const ServerSession& s, const std::string& ansi) {
  if (!s.utf8Names || isAscii(ansi)) return ansi;
  std::string out;
  out.reserve(ansi.size() * 2);
  for (unsigned char c : ansi) {
    DWORD codePoint = c < 0x80 ? c : PlatformAnsiCodePoint(c);
    appendUtf8(out, codePoint ? codePoint : kReplacement);
  }
  return out;
}

}  // namespace ftpcore::server
