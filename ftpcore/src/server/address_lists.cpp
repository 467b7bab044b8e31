// The valid and invalid client lists, the connection check made for each
// new client, and the failed-login counters that feed the invalid list.
#include <platform/kernel.h>

#include <cstdio>
#include <cstring>

#include "server/config_store.h"
#include "session/result_codes.h"

namespace ftpcore::server {

namespace {

constexpr short kListWriteFailed = 5;

struct Range {
  BYTE low[4];
  BYTE high[4];
};

const char* sectionOf(WORD type) { return type == 1 ? kValidSection : kInvalidSection; }
const char* wordOf(WORD type) { return type == 1 ? "ALLOW" : "DISALLOW"; }

std::string dashed(std::string text) {
  for (char& c : text)
    if (c == '.') c = '-';
  return text;
}

std::string dotted(std::string text) {
  for (char& c : text)
    if (c == '-') c = '.';
  return text;
}

std::vector<std::string> fields(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '-' || c == '.') parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

bool numeric(const std::string& field) {
  if (field.empty() || field.size() > 3) return false;
  for (char c : field)
    if (c < '0' || c > '9') return false;
  return std::stoi(field) <= 255;
}

// Compiles one entry; false for an entry that cannot match anything.
bool compile(const std::string& keyAddress, const std::string& value, Range* range) {
  std::vector<std::string> low = fields(keyAddress);
  bool hostName = !keyAddress.empty() && (keyAddress[0] < '0' || keyAddress[0] > '9') && keyAddress[0] != '*';
  if (hostName) {
    low = fields(value);
    if (low.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
      if (!numeric(low[size_t(i)])) return false;
      range->low[i] = range->high[i] = BYTE(std::stoi(low[size_t(i)]));
    }
    return true;
  }
  if (low.size() != 4) return false;
  bool wild = false;
  for (int i = 0; i < 4; ++i) {
    const std::string& f = low[size_t(i)];
    if (wild || f == "*") {
      wild = true;
      range->low[i] = 0;
      range->high[i] = 255;
      continue;
    }
    if (!numeric(f)) return false;
    range->low[i] = range->high[i] = BYTE(std::stoi(f));
  }
  if (!wild && !value.empty()) {
    std::vector<std::string> high = fields(value);
    if (high.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
      if (!numeric(high[size_t(i)])) return false;
      range->high[i] = BYTE(std::stoi(high[size_t(i)]));
    }
  }
  return true;
}

bool matches(const Range& r, const BYTE address[4]) {
  for (int i = 0; i < 4; ++i)
    if (address[i] < r.low[i] || address[i] > r.high[i]) return false;
  return true;
}

// Every entry of a section as (address text after the first '-', value).
std::vector<std::pair<std::string, std::string>> entriesOf(const char* section) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& key : profileKeys(section, globalProfile())) {
    size_t dash = key.find('-');
    if (dash == std::string::npos) continue;
    entries.emplace_back(key.substr(dash + 1), profileString(section, key.c_str(), "", globalProfile()));
  }
  return entries;
}

std::string addressText(const BYTE a[4], char separator) {
  char text[20];
  std::snprintf(text, sizeof text, "%u%c%u%c%u%c%u", a[0], separator, a[1], separator, a[2], separator, a[3]);
  return text;
}

}  // namespace

bool addressAllowed(const BYTE address[4]) {
  auto valid = entriesOf(kValidSection);
  bool anyValid = false, validMatch = false;
  for (const auto& [key, value] : valid) {
    Range r{};
    anyValid = true;
    if (compile(key, value, &r) && matches(r, address)) validMatch = true;
  }
  if (anyValid && !validMatch) return false;
  for (const auto& [key, value] : entriesOf(kInvalidSection)) {
    Range r{};
    if (compile(key, value, &r) && matches(r, address)) return false;
  }
  return true;
}

bool countFailedLogin(const BYTE address[4], const SERVERGLOBAL& global) {
  std::string key = "FAIL-" + addressText(address, '-');
  WORD count = WORD(profileNumber(kRejectionsSection, key.c_str(), 0, globalProfile()) + 1);
  if (global.values[SERVERG_REJECT_IF_FAILED_LOGIN] && count >= global.values[SERVERG_MAX_FAILED_LOGINS]) {
    writeProfile(kRejectionsSection, key.c_str(), nullptr, globalProfile());
    writeProfile(kInvalidSection, ("DISALLOW-" + addressText(address, '-')).c_str(), "", globalProfile());
    return true;
  }
  writeProfile(kRejectionsSection, key.c_str(), std::to_string(count).c_str(), globalProfile());
  return false;
}

}  // namespace ftpcore::server

using namespace ftpcore;
using namespace ftpcore::server;

FTPCORE_API HGLOBAL SERVERREADTCPLISTS(WORD type) {
  if (type != 1 && type != 2) return 0;
  std::vector<BYTE> bytes;
  for (const auto& [key, value] : entriesOf(sectionOf(type))) {
    std::string start = dotted(key).substr(0, 63);
    BYTE kind = value.empty() ? 1 : (start[0] >= '0' && start[0] <= '9') || start[0] == '*' ? 2 : 3;
    bytes.push_back(kind);
    bytes.insert(bytes.end(), start.begin(), start.end());
    bytes.push_back(0);
    if (kind != 1) {
      std::string end = dotted(value).substr(0, 16);
      bytes.insert(bytes.end(), end.begin(), end.end());
      bytes.push_back(0);
    }
  }
  bytes.push_back(0);
  HGLOBAL block = GlobalAlloc(GHND, DWORD(bytes.size()));
  if (!block) return 0;
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

FTPCORE_API short SERVERWRITETCPRANGE(WORD type, LPCSTR start, LPCSTR end) {
  if ((type != 1 && type != 2) || !start || std::strlen(start) >= 64 || (end && std::strlen(end) > 16)) return -1;
  std::string key = std::string(wordOf(type)) + "-" + dashed(start);
  std::string value = end ? dashed(end) : "";
  return writeProfile(sectionOf(type), key.c_str(), value.c_str(), globalProfile()) ? kOk : kListWriteFailed;
}

FTPCORE_API short SERVERDELETETCPRANGE(WORD type, LPCSTR start) {
  if ((type != 1 && type != 2) || !start || std::strlen(start) >= 64) return -1;
  std::string key = std::string(wordOf(type)) + "-" + dashed(start);
  return writeProfile(sectionOf(type), key.c_str(), nullptr, globalProfile()) ? kOk : kListWriteFailed;
}

FTPCORE_API short SERVERWRITETCPLISTS(WORD type, HGLOBAL list) {
  if (type != 1 && type != 2) return -1;
  writeProfile(sectionOf(type), nullptr, nullptr, globalProfile());
  if (!list) return kOk;
  const BYTE* data = static_cast<const BYTE*>(GlobalLock(list));
  DWORD size = GlobalSize(list);
  short result = kOk;
  for (DWORD at = 0; data && at < size && data[at] && result == kOk;) {
    BYTE kind = data[at++];
    std::string start(reinterpret_cast<const char*>(data + at),
                      strnlen(reinterpret_cast<const char*>(data + at), size - at));
    at += DWORD(start.size() + 1);
    std::string end;
    if (kind != 1 && at < size) {
      end.assign(reinterpret_cast<const char*>(data + at),
                 strnlen(reinterpret_cast<const char*>(data + at), size - at));
      at += DWORD(end.size() + 1);
    }
    result = SERVERWRITETCPRANGE(type, start.c_str(), kind == 1 ? nullptr : end.c_str());
  }
  if (data) GlobalUnlock(list);
  return result;
}
