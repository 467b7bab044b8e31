// Addresses of either family (see net_address.h).
#include "transport/net_address.h"

#include <cstdio>
#include <cstring>

namespace ftpcore {

namespace {

constexpr BYTE kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
constexpr int kGroups = 8;

WORD swapped(WORD value) { return WORD((value >> 8) | (value << 8)); }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parseDotted(const std::string& text, BYTE out[4]) {
  int part = 0;
  size_t at = 0;
  for (; part < 4; ++part) {
    if (at >= text.size()) return false;
    unsigned value = 0;
    size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      // No leading zeros: "010" would read as octal to some parsers.
      if (digits == 1 && value == 0) return false;
      value = value * 10 + unsigned(text[at++] - '0');
      if (++digits > 3 || value > 255) return false;
    }
    if (!digits) return false;
    out[part] = BYTE(value);
    if (part < 3) {
      if (at >= text.size() || text[at] != '.') return false;
      ++at;
    }
  }
  return at == text.size();
}

// The RFC 4291 text forms, including an IPv4 tail.
bool parseSix(const std::string& text, BYTE out[16]) {
  WORD groups[kGroups] = {};
  int count = 0, gap = -1;
  size_t at = 0;
  if (text.compare(0, 2, "::") == 0) {
    gap = 0;
    at = 2;
    if (at == text.size()) {
      std::memset(out, 0, 16);
      return true;
    }
  } else if (!text.empty() && text[0] == ':') {
    return false;
  }
  while (at < text.size()) {
    size_t end = text.find(':', at);
    std::string field = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (field.find('.') != std::string::npos) {
      // The IPv4 tail ends the address and takes two groups.
      BYTE four[4];
      if (end != std::string::npos || count > kGroups - 2 || !parseDotted(field, four)) return false;
      groups[count++] = WORD(four[0] << 8 | four[1]);
      groups[count++] = WORD(four[2] << 8 | four[3]);
      at = text.size();
      break;
    }
    if (field.empty() || field.size() > 4 || count >= kGroups) return false;
    unsigned value = 0;
    for (char c : field) {
      int digit = hexValue(c);
      if (digit < 0) return false;
      value = value * 16 + unsigned(digit);
    }
    groups[count++] = WORD(value);
    if (end == std::string::npos) {
      at = text.size();
      break;
    }
    at = end + 1;
    if (at < text.size() && text[at] == ':') {
      if (gap >= 0) return false;
      gap = count;
      ++at;
    } else if (at == text.size()) {
      return false;  // a single trailing colon
    }
  }
  if (gap < 0 && count != kGroups) return false;
  if (gap >= 0 && count >= kGroups) return false;
  WORD full[kGroups] = {};
  if (gap < 0) {
    std::memcpy(full, groups, sizeof full);
  } else {
    int tail = count - gap;
    for (int i = 0; i < gap; ++i) full[i] = groups[i];
    for (int i = 0; i < tail; ++i) full[kGroups - tail + i] = groups[gap + i];
  }
  for (int i = 0; i < kGroups; ++i) {
    out[2 * i] = BYTE(full[i] >> 8);
    out[2 * i + 1] = BYTE(full[i] & 0xFF);
  }
  return true;
}

}  // namespace

NetAddress fromRecord(const SOCKADDR_IN& in) {
  NetAddress address;
  std::memcpy(address.bytes, &in.sin_addr, 4);
  address.port = swapped(in.sin_port);
  return address;
}

NetAddress fromRecord(const SOCKADDR_IN6& in6) {
  NetAddress address;
  address.v6 = true;
  std::memcpy(address.bytes, in6.sin6_addr.s6_addr, 16);
  address.port = swapped(in6.sin6_port);
  address.scope = in6.sin6_scope_id;
  return folded(address);
}

SOCKADDR_IN toRecord4(const NetAddress& address) {
  SOCKADDR_IN in{};
  in.sin_family = AF_INET;
  in.sin_port = swapped(address.port);
  std::memcpy(&in.sin_addr, address.bytes, 4);
  return in;
}

SOCKADDR_IN6 toRecord6(const NetAddress& address) {
  SOCKADDR_IN6 in6{};
  in6.sin6_family = AF_INET6;
  in6.sin6_port = swapped(address.port);
  if (address.v6) {
    std::memcpy(in6.sin6_addr.s6_addr, address.bytes, 16);
  } else {
    std::memcpy(in6.sin6_addr.s6_addr, kMappedPrefix, 12);
    std::memcpy(in6.sin6_addr.s6_addr + 12, address.bytes, 4);
  }
  in6.sin6_scope_id = address.scope;
  return in6;
}

NetAddress folded(const NetAddress& address) {
  if (!address.v6 || std::memcmp(address.bytes, kMappedPrefix, 12) != 0) return address;
  NetAddress four;
  std::memcpy(four.bytes, address.bytes + 12, 4);
  four.port = address.port;
  return four;
}

bool sameHost(const NetAddress& a, const NetAddress& b) {
  NetAddress x = folded(a), y = folded(b);
  return x.v6 == y.v6 && std::memcmp(x.bytes, y.bytes, x.v6 ? 16 : 4) == 0;
}

bool isLoopback(const NetAddress& address) {
  NetAddress a = folded(address);
  if (!a.v6) return a.bytes[0] == 127;
  static constexpr BYTE kLoopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return std::memcmp(a.bytes, kLoopback, 16) == 0;
}

std::string addressText(const NetAddress& address) {
  const BYTE* b = address.bytes;
  char text[48];
  if (!address.v6) {
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
  }
  WORD groups[kGroups];
  for (int i = 0; i < kGroups; ++i) groups[i] = WORD(b[2 * i] << 8 | b[2 * i + 1]);
  // The longest run of two or more zero groups, the first of equals.
  int bestAt = -1, bestLength = 1;
  for (int i = 0; i < kGroups;) {
    int j = i;
    while (j < kGroups && groups[j] == 0) ++j;
    if (j - i > bestLength) bestAt = i, bestLength = j - i;
    i = j == i ? i + 1 : j;
  }
  std::string out;
  for (int i = 0; i < kGroups; ++i) {
    if (i == bestAt) {
      out += "::";
      i += bestLength - 1;
      continue;
    }
    if (!out.empty() && out.back() != ':') out += ':';
    std::snprintf(text, sizeof text, "%x", groups[i]);
    out += text;
  }
  return out;
}

bool parseLiteral(const std::string& text, NetAddress* address) {
  NetAddress parsed;
  if (parseDotted(text, parsed.bytes)) {
    *address = parsed;
    return true;
  }
  if (text.find(':') == std::string::npos || !parseSix(text, parsed.bytes)) return false;
  parsed.v6 = true;
  *address = folded(parsed);
  return true;
}

}  // namespace ftpcore
